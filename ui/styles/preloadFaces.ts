import { whenLeftAlone, type InputWindow } from "../shell/leftAlone";

/** How long the window must have had no key, press or wheel before the next face is read. */
export const FACE_AFTER_INPUT_MS = 1000;

type FaceSet = Iterable<Pick<FontFace, "status" | "load">>;

/**
 * Reads the bundled faces the page has not drawn yet, one at a time while the window is left
 * alone. Each family comes in files per range of characters (Latin, Latin extended, Vietnamese,
 * Cyrillic...), and a file is read and decoded on the page's thread the first time a character
 * of its range is drawn: in a workspace of many languages that is the first palette snippet in
 * Vietnamese or the first Cyrillic heading, a stall of tens of milliseconds in the middle of
 * typing. `busy` holds the reads back while a workspace opens.
 */
export function preloadFontFaces(busy: () => boolean, faces: FaceSet = document.fonts, win: InputWindow = window): void {
  const next = () => {
    const face = [...faces].find((f) => f.status === "unloaded");
    if (!face) return;
    whenLeftAlone(
      FACE_AFTER_INPUT_MS,
      () => void face.load().then(next, next),
      busy,
      win,
    );
  };
  next();
}
