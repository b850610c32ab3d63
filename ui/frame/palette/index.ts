export { CommandPalette, type PaletteSearchIndex } from "./CommandPalette";
export { closePalette, createPaletteToggle, flipPalette, openPalette, PaletteHost, type PaletteToggle } from "./PaletteHost";
export { paletteCommands, type CommandActions } from "./commands";
export type { PaletteCommand, PaletteDoc, SearchHitLike } from "./paletteRows";
