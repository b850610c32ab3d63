// Pointer dragging of cards between the columns of a board. Move and release are heard on the
// window, so a drag that leaves the board still ends. A press becomes a drag only after the
// pointer has moved 6 px (a shorter press and release is a click); the drop column and card are
// found under the release point by their attributes, so the board needs no per-column listeners.
import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";

export const DRAG_THRESHOLD = 6;
const BODY_CLASS = "board-dragging";

/** The attribute value of the element at a viewport point or of its nearest ancestor carrying it. */
export function attributeAtPoint(attribute: string, x: number, y: number): string | undefined {
  // jsdom and some embedded views lack the hit test; no hit then means no drop target.
  const hit = typeof document.elementFromPoint === "function" ? document.elementFromPoint(x, y) : null;
  const owner = hit?.closest(`[${attribute}]`);
  return owner?.getAttribute(attribute) ?? undefined;
}

export const cardAtPoint = (x: number, y: number) => attributeAtPoint("data-card-id", x, y);

export interface DragView {
  id: string;
  x: number;
  y: number;
  /** The column under the pointer. */
  over: string | undefined;
}

export interface BoardDragOptions {
  /** `data-stage` or `data-status`. */
  columnAttribute: string;
  /** Presses inside these elements never start a drag. */
  ignore: string;
  onDrop(id: string, column: string, beforeId: string | undefined): void;
  /** A press released before the drag began. */
  onClick?(id: string): void;
  /** Listeners are on the window only while this holds (default true). */
  active?: boolean;
  /** Mark the body while dragging (no text selection, a grabbing cursor; default true). */
  markBody?: boolean;
}

export function useBoardDrag(options: BoardDragOptions) {
  const latest = useRef(options);
  latest.current = options;
  const press = useRef<{ id: string; x: number; y: number; started: boolean } | null>(null);
  const [drag, setDrag] = useState<DragView | null>(null);
  const active = options.active ?? true;

  useEffect(() => {
    if (!active) return;
    const onMove = (e: PointerEvent) => {
      const p = press.current;
      if (!p) return;
      if (!p.started) {
        if (Math.hypot(e.clientX - p.x, e.clientY - p.y) < DRAG_THRESHOLD) return;
        p.started = true;
        if (latest.current.markBody ?? true) {
          document.body.classList.add(BODY_CLASS);
          window.getSelection?.()?.removeAllRanges();
        }
      }
      setDrag({ id: p.id, x: e.clientX, y: e.clientY, over: attributeAtPoint(latest.current.columnAttribute, e.clientX, e.clientY) });
    };
    const onUp = (e: PointerEvent) => {
      const p = press.current;
      press.current = null;
      document.body.classList.remove(BODY_CLASS);
      if (!p) return;
      if (!p.started) {
        latest.current.onClick?.(p.id);
        return;
      }
      setDrag(null);
      const column = attributeAtPoint(latest.current.columnAttribute, e.clientX, e.clientY);
      if (column === undefined) return;
      const card = cardAtPoint(e.clientX, e.clientY);
      latest.current.onDrop(p.id, column, card === p.id ? undefined : card);
    };
    // A cancelled pointer (a touch taken over by scrolling, a lost capture) neither opens nor
    // drops the card, and the body never keeps the dragging class.
    const onCancel = () => {
      press.current = null;
      document.body.classList.remove(BODY_CLASS);
      setDrag(null);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
    window.addEventListener("pointercancel", onCancel);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onUp);
      window.removeEventListener("pointercancel", onCancel);
      press.current = null;
      setDrag(null);
      document.body.classList.remove(BODY_CLASS);
    };
  }, [active]);

  /** A card's pointer-down; other buttons than the main one and presses on `ignore` are not drags. */
  const onPress = useCallback((e: ReactPointerEvent, id: string) => {
    if (e.button !== 0) return;
    const target = e.target as Element | null;
    if (target?.closest?.(latest.current.ignore)) return;
    press.current = { id, x: e.clientX, y: e.clientY, started: false };
  }, []);

  return { drag, onPress };
}
