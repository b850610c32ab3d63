// The three families, bundled with the UI so they load with no network.
import "@fontsource-variable/space-grotesk";
import "@fontsource/spectral/400.css";
import "@fontsource/spectral/400-italic.css";
import "@fontsource/spectral/500.css";
import "@fontsource/spectral/600.css";
import "@fontsource-variable/jetbrains-mono";

type FaceSet = Iterable<Pick<FontFace, "status" | "load">>;
type InputWindow = Pick<Window, "addEventListener" | "removeEventListener" | "setTimeout">;

/** How long the window must have had no key, press or wheel before the next face is read. */
export const FACE_AFTER_INPUT_MS = 1000;

/**
 * Reads the bundled faces the page has not drawn yet, one at a time while the window is left
 * alone. Each family comes in files per range of characters (Latin, Latin extended, Vietnamese,
 * Cyrillic...), and a file is read and decoded on the page's thread the first time a character
 * of its range is drawn: in a workspace of many languages that is the first palette snippet in
 * Vietnamese or the first Cyrillic heading, a stall of tens of milliseconds in the middle of
 * typing. `busy` holds the reads back while a workspace opens.
 */
export function preloadFontFaces(busy: () => boolean, faces: FaceSet = document.fonts, win: InputWindow = window): void {
  const events = ["keydown", "pointerdown", "wheel"] as const;
  let lastInput = 0;
  const input = () => {
    lastInput = Date.now();
  };
  events.forEach((e) => win.addEventListener(e, input, { capture: true, passive: true }));
  const next = () => {
    const face = [...faces].find((f) => f.status === "unloaded");
    if (!face) return events.forEach((e) => win.removeEventListener(e, input, true));
    const wait = FACE_AFTER_INPUT_MS - (Date.now() - lastInput);
    if (busy() || wait > 0) return void win.setTimeout(next, Math.max(wait, 200));
    face.load().then(
      () => win.setTimeout(next, 0),
      () => win.setTimeout(next, 0),
    );
  };
  win.setTimeout(next, FACE_AFTER_INPUT_MS);
}
