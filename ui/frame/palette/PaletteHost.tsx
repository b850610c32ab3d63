// Whether the palette is shown, kept apart from the shell's own state: opening or closing the
// palette draws the palette alone, not the whole window around it.
import { memo, type ComponentProps } from "react";
import { createStore, useStore, type StoreApi } from "zustand";
import { CommandPalette } from "./CommandPalette";

/** One per shell, so a workspace opened again starts with the palette closed. */
export type PaletteToggle = StoreApi<{ open: boolean }>;

export function createPaletteToggle(): PaletteToggle {
  return createStore<{ open: boolean }>(() => ({ open: false }));
}

export const openPalette = (toggle: PaletteToggle) => toggle.setState({ open: true });
export const closePalette = (toggle: PaletteToggle) => toggle.setState({ open: false });
export const flipPalette = (toggle: PaletteToggle) => toggle.setState((s) => ({ open: !s.open }));

/** The palette while `toggle` says it is open; drawn again only when the toggle or a property changes. */
export const PaletteHost = memo(function PaletteHost({
  toggle,
  ...props
}: { toggle: PaletteToggle } & ComponentProps<typeof CommandPalette>) {
  const open = useStore(toggle, (s) => s.open);
  return open ? <CommandPalette {...props} /> : null;
});
