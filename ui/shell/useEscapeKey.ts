import { useEffect } from "react";

/**
 * While the calling view is shown, Escape on the window calls `callback` and stops the event there.
 * Listeners sit on the window in the bubbling phase, so one Escape reaches every open overlay;
 * nested editors that must close alone listen in the capture phase instead.
 */
export function useEscapeKey(callback: () => void): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.stopPropagation();
      callback();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [callback]);
}

/** Renders nothing; while mounted, Escape calls `onEscape` (for overlays that open and close within a view). */
export function EscapeCloses({ onEscape }: { onEscape: () => void }): null {
  useEscapeKey(onEscape);
  return null;
}
