// How the design page hears that full screen should end: Escape in the application window, or
// the escape message from the preview frame it shows (key events inside the frame never reach
// the application window).
import { useEffect, useRef, type RefObject } from "react";
import { PREVIEW_FRAME_CLASS } from "./DesignPreview";
import { isPreviewEscape } from "./previewScripts";

/**
 * While `active`, calls `onEscape` on an Escape keydown in the window or on the escape message
 * from the preview frame inside `root`; any other message, or the same text from another
 * window, is ignored. Both listeners exist only while active.
 */
export function usePreviewEscape(active: boolean, root: RefObject<HTMLElement | null>, onEscape: () => void): void {
  const callback = useRef(onEscape);
  callback.current = onEscape;
  useEffect(() => {
    if (!active) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") callback.current();
    };
    const onMessage = (e: MessageEvent) => {
      // Looked up on each message: every build puts a new frame element in place.
      const frame = root.current?.querySelector<HTMLIFrameElement>(`iframe.${PREVIEW_FRAME_CLASS}`);
      if (isPreviewEscape(e, frame?.contentWindow)) callback.current();
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("message", onMessage);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("message", onMessage);
    };
  }, [active, root]);
}
