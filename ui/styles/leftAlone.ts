/** The window's input that says the user is at it: a key, a press or the wheel. */
const INPUT_EVENTS = ["keydown", "pointerdown", "wheel"] as const;

/** How often held-back work looks again while `busy` says yes. */
const BUSY_RETRY_MS = 200;

export type InputWindow = Pick<Window, "addEventListener" | "setTimeout">;

// One listener set per window, kept for its life: every waiter reads the same last input.
const lastInputs = new WeakMap<InputWindow, { at: number }>();

function lastInput(win: InputWindow): { at: number } {
  let last = lastInputs.get(win);
  if (!last) {
    const seen = { at: Date.now() };
    const input = () => void (seen.at = Date.now());
    INPUT_EVENTS.forEach((e) => win.addEventListener(e, input, { capture: true, passive: true }));
    lastInputs.set(win, seen);
    last = seen;
  }
  return last;
}

/**
 * Runs `work` once the window has had no key, press or wheel for `quietMs` and `busy` says no
 * (a workspace opening). For work of the page's thread that no one waits for and that a typed
 * key or an open should not wait behind: a large load, reads ahead. The first input counted is
 * the first call's, so a fresh window waits `quietMs` as well.
 */
export function whenLeftAlone(quietMs: number, work: () => void, busy: () => boolean = () => false, win: InputWindow = window): void {
  const last = lastInput(win);
  const look = () => {
    const wait = quietMs - (Date.now() - last.at);
    if (wait > 0 || busy()) {
      win.setTimeout(look, Math.max(wait, BUSY_RETRY_MS));
      return;
    }
    work();
  };
  win.setTimeout(look, 0);
}
