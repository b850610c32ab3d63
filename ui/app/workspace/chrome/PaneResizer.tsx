// The drag handle on the inner edge of the library or inspector pane. It reports raw widths;
// the layout store's setters clamp them and round to whole pixels.
import { useEffect, useRef, useState, type PointerEvent } from "react";

const HALF_HANDLE = 4;
const DRAG_CLASS = "resizing-pane";

export function PaneResizer(props: { side: "left" | "right"; width: number; onResize: (width: number) => void }) {
  const start = useRef<{ x: number; width: number } | null>(null);
  const [dragging, setDragging] = useState(false);
  const left = props.side === "left";
  // A pane hidden in the middle of a drag (its shortcut) must not leave the page unselectable.
  useEffect(() => () => void (start.current && document.body.classList.remove(DRAG_CLASS)), []);

  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    e.preventDefault();
    start.current = { x: e.clientX, width: props.width };
    setDragging(true);
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      // Without capture the drag still follows the pointer while it stays over the handle.
    }
    // Stops text selection and the grid's width transition for the length of the drag.
    document.body.classList.add(DRAG_CLASS);
  };
  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    const from = start.current;
    if (!from) return;
    const d = e.clientX - from.x;
    props.onResize(left ? from.width + d : from.width - d);
  };
  const onPointerEnd = (e: PointerEvent<HTMLDivElement>) => {
    if (!start.current) return;
    start.current = null;
    setDragging(false);
    try {
      e.currentTarget.releasePointerCapture(e.pointerId);
    } catch {
      // The capture is already gone, e.g. after a pointer cancel.
    }
    document.body.classList.remove(DRAG_CLASS);
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={left ? "Resize library" : "Resize inspector"}
      className={`pane-resizer ${props.side}${dragging ? " dragging" : ""}`}
      style={left ? { left: props.width - HALF_HANDLE } : { right: props.width - HALF_HANDLE }}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerCancel={onPointerEnd}
    />
  );
}
