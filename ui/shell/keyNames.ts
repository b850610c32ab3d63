// Shortcut names as the user's own system writes them. The interface states its shortcuts in
// the compact Mac form ("⌘K", "⇧⌘N"); everywhere else they read "Ctrl+K", "Ctrl+Shift+N", as the
// desktop's own menus and dialogs write them.

export type KeyPlatform = "mac" | "other";

export function keyPlatform(nav: { platform?: string; userAgent?: string } | undefined = globalThis.navigator): KeyPlatform {
  const text = `${nav?.platform ?? ""} ${nav?.userAgent ?? ""}`;
  return /Mac|iPhone|iPad/.test(text) ? "mac" : "other";
}

const NAMES: Record<string, string> = { "⌘": "Ctrl", "⇧": "Shift", "⌥": "Alt", "⌃": "Ctrl" };
// Ctrl first, as the other systems order their modifiers.
const ORDER = ["Ctrl", "Alt", "Shift"];

/** One shortcut ("⇧⌘N") in the platform's names ("Ctrl+Shift+N" off the Mac). */
export function keyLabel(keys: string, platform: KeyPlatform = keyPlatform()): string {
  if (platform === "mac") return keys;
  const mods: string[] = [];
  let rest = keys;
  while (rest && NAMES[rest[0]]) {
    if (!mods.includes(NAMES[rest[0]])) mods.push(NAMES[rest[0]]);
    rest = rest.slice(1);
  }
  if (!mods.length) return keys;
  mods.sort((a, b) => ORDER.indexOf(a) - ORDER.indexOf(b));
  return [...mods, rest].filter(Boolean).join("+");
}

// A run of modifier signs and the key after it ("⌘K", "⇧⌘N", "⌘\\", "⌘,", "⌘+").
const SHORTCUT = /[⌘⇧⌥⌃]+(?:[A-Za-z0-9]|[\\,.+−\-=/[\]]|↵)?/g;

// A key named on its own, as the shortcut table writes it ("Esc", "Enter", "F1", "↵", "↑").
const LONE_KEY = /\b(?:Esc|Enter|F1)\b|[↵↑↓]/;

/** A fresh global pattern of every key a text names: its shortcuts and the keys named alone. */
export function keyCapPattern(): RegExp {
  return new RegExp(`${SHORTCUT.source}|${LONE_KEY.source}`, "g");
}

/** Every shortcut inside a text (help pages, tips) in the platform's names. */
export function keyText(text: string, platform: KeyPlatform = keyPlatform()): string {
  if (platform === "mac") return text;
  return text.replace(SHORTCUT, (m) => keyLabel(m, platform));
}
