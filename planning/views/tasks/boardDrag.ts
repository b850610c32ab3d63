// Dragging a task card between the status columns with pointer events on the window. A press
// becomes a drag only after the pointer has moved 6 px; a shorter press and release is a click.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import type { TaskStatus } from "../../model/records";

export const DRAG_THRESHOLD = 6;
const BODY_CLASS = "board-dragging";

export interface DragGhost {
  taskId: string;
  title: string;
  x: number;
  y: number;
  status: TaskStatus | null;
}

export interface DropTarget {
  status: TaskStatus | null;
  beforeId: string | null;
}

/** The column status and card id at a point: the topmost element or its nearest ancestor with one. */
export function dropTargetAt(x: number, y: number): DropTarget {
  const element = typeof document.elementFromPoint === "function" ? document.elementFromPoint(x, y) : null;
  const column = element?.closest("[data-status]");
  const card = element?.closest("[data-card-id]");
  return {
    status: (column?.getAttribute("data-status") as TaskStatus | null) ?? null,
    beforeId: card?.getAttribute("data-card-id") ?? null,
  };
}

interface Press {
  taskId: string;
  x: number;
  y: number;
  dragging: boolean;
}

export function useBoardDrag(options: {
  titleOf(taskId: string): string;
  onClick(taskId: string): void;
  onDrop(taskId: string, status: TaskStatus, beforeId: string | undefined): void;
}) {
  const press = useRef<Press | null>(null);
  const [ghost, setGhost] = useState<DragGhost | null>(null);
  const latest = useRef(options);
  latest.current = options;

  useEffect(() => {
    const onMove = (event: PointerEvent) => {
      const current = press.current;
      if (!current) return;
      if (!current.dragging) {
        if (Math.hypot(event.clientX - current.x, event.clientY - current.y) < DRAG_THRESHOLD) return;
        current.dragging = true;
        document.body.classList.add(BODY_CLASS);
        window.getSelection?.()?.removeAllRanges();
      }
      const title = latest.current.titleOf(current.taskId) || "Untitled task";
      setGhost({ taskId: current.taskId, title, x: event.clientX, y: event.clientY, status: dropTargetAt(event.clientX, event.clientY).status });
    };
    const onUp = (event: PointerEvent) => {
      const current = press.current;
      if (!current) return;
      press.current = null;
      document.body.classList.remove(BODY_CLASS);
      setGhost(null);
      if (!current.dragging) {
        latest.current.onClick(current.taskId);
        return;
      }
      const target = dropTargetAt(event.clientX, event.clientY);
      if (!target.status) return;
      const before = target.beforeId && target.beforeId !== current.taskId ? target.beforeId : undefined;
      latest.current.onDrop(current.taskId, target.status, before);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onUp);
      document.body.classList.remove(BODY_CLASS);
    };
  }, []);

  const start = (taskId: string) => (event: ReactPointerEvent) => {
    if (event.button !== 0) return;
    if ((event.target as Element).closest("input, button, select")) return;
    press.current = { taskId, x: event.clientX, y: event.clientY, dragging: false };
  };

  return { ghost, start };
}
