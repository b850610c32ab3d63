import { useEffect, useRef, useState } from "react";

export const TOOLTIP_DELAY_MS = 280;
const GAP = 6;
/** Elements nearer the top than this get their tooltip below them. */
const TOP_ZONE = 56;

interface Bubble {
  text: string;
  x: number;
  y: number;
  below: boolean;
}

/** Where a tooltip sits for an element's box: centred, below near the top, else above. */
export function tooltipPlacement(rect: { left: number; top: number; width: number; bottom: number }) {
  const below = rect.top < TOP_ZONE;
  return { x: rect.left + rect.width / 2, y: below ? rect.bottom + GAP : rect.top - GAP, below };
}

function tipOwner(target: EventTarget | null): HTMLElement | null {
  let el = target instanceof Element ? target : null;
  while (el) {
    const tip = el.getAttribute("data-tip");
    if (tip) return el as HTMLElement;
    el = el.parentElement;
  }
  return null;
}

/** Whether the element still stands where the pointer found it: attached, tipped, and on top. */
export function tipStillShown(el: HTMLElement): boolean {
  if (!el.isConnected || !el.getAttribute("data-tip")) return false;
  const r = el.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return false;
  const hit = typeof document.elementFromPoint === "function" ? document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : el;
  // A dialog or a new view over the element hides its tip; so does the element going away.
  return hit === null ? true : el === hit || el.contains(hit) || hit.contains(el);
}

/** Shows the `data-tip` text of the element under the pointer after a short hover. */
export function TooltipLayer() {
  const [bubble, setBubble] = useState<Bubble | null>(null);
  const tracked = useRef<HTMLElement | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    let watcher: MutationObserver | null = null;
    const cancel = () => {
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      watcher?.disconnect();
      watcher = null;
    };
    const forget = () => {
      cancel();
      tracked.current = null;
      setBubble(null);
    };
    const onOver = (event: PointerEvent | MouseEvent) => {
      const el = tipOwner(event.target);
      if (el === tracked.current) return;
      cancel();
      tracked.current = el;
      if (!el) {
        setBubble(null);
        return;
      }
      timer.current = setTimeout(() => {
        const text = el.getAttribute("data-tip");
        if (!text || !el.isConnected) return;
        setBubble({ text, ...tooltipPlacement(el.getBoundingClientRect()) });
        // While shown, any change of the page (a tab switch, a route, a dialog) that removes or
        // covers the element takes its tip with it.
        watcher = typeof MutationObserver === "function" ? new MutationObserver(() => tipStillShown(el) || forget()) : null;
        watcher?.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ["data-tip", "class", "hidden", "style"] });
      }, TOOLTIP_DELAY_MS);
    };
    // A press or a key acts on the page; the tip of what was hovered no longer applies.
    document.addEventListener("pointerdown", forget, true);
    document.addEventListener("keydown", forget, true);
    document.addEventListener("pointerover", onOver);
    window.addEventListener("scroll", forget, true);
    window.addEventListener("blur", forget);
    return () => {
      cancel();
      document.removeEventListener("pointerover", onOver);
      document.removeEventListener("pointerdown", forget, true);
      document.removeEventListener("keydown", forget, true);
      window.removeEventListener("scroll", forget, true);
      window.removeEventListener("blur", forget);
    };
  }, []);

  if (!bubble) return null;
  return (
    <div
      className="tip-bubble"
      role="tooltip"
      style={{
        left: bubble.x,
        top: bubble.y,
        transform: bubble.below ? "translateX(-50%)" : "translate(-50%, -100%)",
      }}
    >
      {bubble.text}
    </div>
  );
}
