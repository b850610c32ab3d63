// Dragging a prompt card between the stage columns. Move and release are heard on the window, so
// a drag that leaves the board still ends; a press becomes a drag only after 6 px, and a shorter
// press and release is a click that opens the card.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { promptStages, type PromptStage } from "../prompts/cards";

export const DRAG_START_PX = 6;

export interface StageGhost {
  cardId: string;
  title: string;
  x: number;
  y: number;
  stage: PromptStage | null;
}

/** The stage and card under a point: the topmost element's, or its nearest ancestor's that has one. */
export function stageTargetAt(x: number, y: number): { stage: PromptStage | null; cardId: string | null } {
  const element = typeof document.elementFromPoint === "function" ? document.elementFromPoint(x, y) : null;
  const stage = element?.closest("[data-stage]")?.getAttribute("data-stage") ?? null;
  return {
    stage: stage !== null && (promptStages as readonly string[]).includes(stage) ? (stage as PromptStage) : null,
    cardId: element?.closest("[data-card-id]")?.getAttribute("data-card-id") ?? null,
  };
}

interface Press {
  cardId: string;
  x: number;
  y: number;
  dragging: boolean;
}

export function useStageDrag(options: {
  /** Listeners are on the window only while the board shows. */
  active: boolean;
  titleOf(cardId: string): string;
  onClick(cardId: string): void;
  onDrop(cardId: string, stage: PromptStage, beforeId: string | undefined): void;
}) {
  const press = useRef<Press | null>(null);
  const [ghost, setGhost] = useState<StageGhost | null>(null);
  const latest = useRef(options);
  latest.current = options;

  useEffect(() => {
    if (!options.active) return;
    const onMove = (event: PointerEvent) => {
      const current = press.current;
      if (!current) return;
      if (!current.dragging) {
        if (Math.hypot(event.clientX - current.x, event.clientY - current.y) < DRAG_START_PX) return;
        current.dragging = true;
      }
      setGhost({
        cardId: current.cardId,
        title: latest.current.titleOf(current.cardId),
        x: event.clientX,
        y: event.clientY,
        stage: stageTargetAt(event.clientX, event.clientY).stage,
      });
    };
    const onUp = (event: PointerEvent) => {
      const current = press.current;
      if (!current) return;
      press.current = null;
      if (!current.dragging) {
        latest.current.onClick(current.cardId);
        return;
      }
      setGhost(null);
      const target = stageTargetAt(event.clientX, event.clientY);
      if (!target.stage) return;
      const before = target.cardId !== null && target.cardId !== current.cardId ? target.cardId : undefined;
      latest.current.onDrop(current.cardId, target.stage, before);
    };
    // A pointer the browser takes over (a touch scroll) neither opens nor drops the card.
    const onCancel = () => {
      press.current = null;
      setGhost(null);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
    window.addEventListener("pointercancel", onCancel);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onUp);
      window.removeEventListener("pointercancel", onCancel);
      press.current = null;
      setGhost(null);
    };
  }, [options.active]);

  /** The card's pointer-down handler; presses on its run button or with other buttons are ignored. */
  const onPress = (cardId: string) => (event: ReactPointerEvent) => {
    if (event.button !== 0) return;
    if ((event.target as Element).closest("button")) return;
    press.current = { cardId, x: event.clientX, y: event.clientY, dragging: false };
  };

  return { ghost, onPress };
}
