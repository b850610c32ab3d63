// One overlay's open flag with callbacks that stay the same for the shell's life: overlays close
// through window listeners set up per callback, and a callback that kept changing would drop its
// listener in the middle of the Escape that closes a sibling overlay.
import { useCallback, useState } from "react";

export interface Overlay {
  open: boolean;
  show(): void;
  close(): void;
  toggle(): void;
}

export function useOverlay(initiallyOpen = false): Overlay {
  const [open, setOpen] = useState(initiallyOpen);
  const show = useCallback(() => setOpen(true), []);
  const close = useCallback(() => setOpen(false), []);
  const toggle = useCallback(() => setOpen((o) => !o), []);
  return { open, show, close, toggle };
}
