// The window's keyboard shortcuts while a workspace is shown. "Mod" is Ctrl or Cmd; letters are
// compared in lower case; Alt is not looked at. The first rule that applies wins.
import type { Route } from "../../stores/preferences";
import type { SpaceId } from "../../stores/spaces";

export type ShortcutAction =
  | { kind: "zoom-in" }
  | { kind: "zoom-out" }
  | { kind: "zoom-reset" }
  | { kind: "help" }
  | { kind: "save" }
  | { kind: "palette" }
  | { kind: "new-file" }
  | { kind: "settings" }
  | { kind: "library" }
  | { kind: "inspector" }
  | { kind: "space"; space: SpaceId };

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

const SPACE_KEYS: Record<string, SpaceId> = { "1": "home", "2": "plan", "3": "build", "4": "analyze" };

/**
 * The action of a key-down, or null when no rule applies (the key keeps its default). Shift+Mod+N
 * is the application menu's new-window accelerator, so it is left alone here.
 */
export function shortcutFor(event: KeyLike, route: Pick<Route, "space" | "tool">): ShortcutAction | null {
  if (event.key === "F1") return { kind: "help" };
  const mod = event.ctrlKey || event.metaKey;
  if (!mod) return null;
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  const onDocs = route.tool === "docs";
  if (onDocs && (key === "=" || key === "+")) return { kind: "zoom-in" };
  if (onDocs && (key === "-" || key === "_")) return { kind: "zoom-out" };
  if (onDocs && key === "0") return { kind: "zoom-reset" };
  switch (key) {
    case "s":
      return { kind: "save" };
    case "k":
      return { kind: "palette" };
    case "n":
      return event.shiftKey ? null : { kind: "new-file" };
    case ",":
      return { kind: "settings" };
    case "b":
      return { kind: "library" };
    case "\\":
      return { kind: "inspector" };
  }
  const space = SPACE_KEYS[key];
  // The same space again still takes the key; going there is then a no-op.
  if (space && !event.shiftKey) return { kind: "space", space };
  return null;
}
