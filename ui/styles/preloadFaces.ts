import { whenLeftAlone, type InputWindow } from "./leftAlone";

/** How long the window must have had no key, press or wheel before the faces are read. */
export const FACE_AFTER_INPUT_MS = 1000;

type FaceSet = Iterable<Pick<FontFace, "status" | "load">>;

/**
 * Reads the bundled faces the page has not drawn yet, once the window is left alone. Each
 * family comes in files per range of characters (Latin, Latin extended, Vietnamese, Cyrillic...),
 * and a file is read and decoded on the page's thread the first time a character of its range is
 * drawn: in a workspace of many languages that is the first palette snippet in Vietnamese or the
 * first Cyrillic heading, a stall of tens of milliseconds in the middle of typing. They are read
 * together: every face that arrives lays the page out again, and faces arriving together share
 * their layouts (at 6,000 notes, half a second and three tasks of 20-47 ms, against over a second
 * and a dozen such tasks one face at a time). `busy` holds the reads back while a workspace opens.
 */
export function preloadFontFaces(busy: () => boolean, faces: FaceSet = document.fonts, win: InputWindow = window): void {
  whenLeftAlone(
    FACE_AFTER_INPUT_MS,
    () => {
      for (const face of [...faces]) if (face.status === "unloaded") face.load().catch(() => undefined);
    },
    busy,
    win,
  );
}
