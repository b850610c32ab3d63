import { useLayoutEffect, useRef } from "react";

/**
 * While the calling component is mounted, `handler` hears every Escape keydown on the window
 * (in the capture phase when `capture` is set). The listener goes on and comes off in the same
 * commit that shows or removes the component: a passive effect would attach it only after the
 * first paint (an Escape pressed on a busy page as soon as a dialog shows was lost) and would
 * leave a closed dialog's listener taking the next Escape meant for the view beneath.
 */
export function useWindowEscape(handler: (event: KeyboardEvent) => void, capture = false): void {
  const latest = useRef(handler);
  latest.current = handler;
  useLayoutEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") latest.current(event);
    };
    window.addEventListener("keydown", onKey, capture);
    return () => window.removeEventListener("keydown", onKey, capture);
  }, [capture]);
}

/**
 * While the calling view is shown, Escape on the window calls `callback` and stops the event there.
 * Listeners sit on the window in the bubbling phase, so one Escape reaches every open overlay;
 * nested editors that must close alone listen in the capture phase instead.
 */
export function useEscapeKey(callback: () => void): void {
  useWindowEscape((event) => {
    event.stopPropagation();
    callback();
  });
}

/**
 * Escape closes the caller alone: caught in the capture phase and stopped there, before any
 * overlay beneath hears it. `callback` returning false leaves the key to others.
 */
export function useOwnEscape(callback: () => boolean | void): void {
  useWindowEscape((event) => {
    if (callback() === false) return;
    event.stopImmediatePropagation();
    event.stopPropagation();
  }, true);
}

/** Renders nothing; while mounted, Escape calls `onEscape` (for overlays that open and close within a view). */
export function EscapeCloses({ onEscape }: { onEscape: () => void }): null {
  useEscapeKey(onEscape);
  return null;
}
