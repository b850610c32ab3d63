// A real pointer drag in the window: WebDriver's pointer actions press, move and release the
// mouse, so the board sees the same pointer events a user's hand makes.
import { shown } from "./walk.mjs";

/**
 * A viewport point of the first visible element `selector` finds, scrolled into view: its centre,
 * or with `below` a point that far under its top edge.
 */
const pointOf = (browser, selector, below) =>
  browser.execute(
    (s, b) => {
      const el = [...document.querySelectorAll(s)].find((e) => e.getClientRects().length);
      el.scrollIntoView({ block: "nearest", inline: "nearest" });
      const r = el.getBoundingClientRect();
      const y = b === null ? r.top + r.height / 2 : Math.min(r.top + b, r.bottom - 4);
      return { x: Math.round(r.left + r.width / 2), y: Math.round(y) };
    },
    selector,
    below ?? null,
  );

/**
 * Drags by the middle of the element `from` onto the element `to`, `below` px under its top edge
 * (12 by default: a column's head), with the primary button, in several moves so the board's
 * drag threshold is passed before the drop.
 */
export async function dragOnto(browser, from, to, below = 12) {
  await shown(browser, from);
  await shown(browser, to);
  const start = await pointOf(browser, from, null);
  const end = await pointOf(browser, to, below);
  const steps = 5;
  let action = browser.action("pointer", { parameters: { pointerType: "mouse" } }).move({ x: start.x, y: start.y, origin: "viewport" }).down({ button: 0 });
  for (let i = 1; i <= steps; i++) {
    const x = Math.round(start.x + ((end.x - start.x) * i) / steps);
    const y = Math.round(start.y + ((end.y - start.y) * i) / steps);
    action = action.move({ x, y, origin: "viewport", duration: 20 });
  }
  await action.up({ button: 0 }).perform();
}
