// The fixed tables the settings modal shows: its sections, the editor fonts and the shortcut list.

export type SettingsSectionId = "appearance" | "notifications" | "shortcuts" | "ai" | "library" | "products" | "about";

/** The navigation column, top to bottom. */
export const SETTINGS_SECTIONS: ReadonlyArray<{ id: SettingsSectionId; label: string; icon: string }> = [
  { id: "appearance", label: "Appearance", icon: "sun" },
  { id: "notifications", label: "Notifications", icon: "bell" },
  { id: "shortcuts", label: "Shortcuts", icon: "terminal" },
  { id: "ai", label: "AI integrations", icon: "bot" },
  { id: "library", label: "Library", icon: "book" },
  { id: "products", label: "Product", icon: "package" },
  { id: "about", label: "About", icon: "target" },
];

/** The section an opening starts at: the requested one when it exists, else Appearance. */
export function startSection(requested: string | null | undefined): SettingsSectionId {
  return SETTINGS_SECTIONS.find((s) => s.id === requested)?.id ?? "appearance";
}

/** The empty value is the application's own mono font. */
export const editorFontChoices: ReadonlyArray<{ label: string; value: string }> = [
  { label: "JetBrains Mono (bundled)", value: "" },
  ...["SF Mono", "Menlo", "Monaco", "Consolas", "Fira Code", "Cascadia Code", "Source Code Pro", "IBM Plex Mono", "Courier New"].map(
    (name) => ({ label: name, value: name }),
  ),
];

export const shortcutTable: ReadonlyArray<{ group: string; rows: ReadonlyArray<{ keys: string; action: string }> }> = [
  {
    group: "Global",
    rows: [
      { keys: "⌘K", action: "Command palette / search" },
      { keys: "⌘N", action: "New file" },
      { keys: "⇧⌘N", action: "New window" },
      { keys: "⌘S", action: "Save (and snapshot)" },
      { keys: "⌘,", action: "Open settings" },
      { keys: "⌘B", action: "Toggle the library panel" },
      { keys: "⌘\\", action: "Toggle the inspector panel" },
      { keys: "F1", action: "Help & documentation" },
    ],
  },
  {
    group: "Dialogs and overlays",
    rows: [
      { keys: "Esc", action: "Close a modal / dismiss" },
      { keys: "Enter", action: "Confirm a dialog" },
    ],
  },
];

/** The application's version; the status line shows the same `versionText`. */
export const APP_VERSION = "1.2.0";
export const versionText = `v${APP_VERSION}`;
