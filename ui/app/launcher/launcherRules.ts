// The launcher's pure rules: the recents filter, the card glyph and the shown path.
import { THEME_PALETTE } from "../../shell/colors";
import type { RecentWorkspace } from "../../shell/workspaceNames";

/** Trimmed, lower-cased containment in the name or the path; an empty query keeps all, in order. */
export function filterRecents(recents: readonly RecentWorkspace[], query: string): RecentWorkspace[] {
  const q = query.trim().toLowerCase();
  if (q === "") return [...recents];
  return recents.filter((r) => r.name.toLowerCase().includes(q) || r.path.toLowerCase().includes(q));
}

/** The first character of the trimmed name, upper-cased; "?" for an empty name. */
export function glyphLetter(name: string): string {
  const first = Array.from(name.trim())[0];
  return first === undefined ? "?" : first.toUpperCase();
}

/** A palette colour picked by the path, so two projects of one name still look apart. */
export function glyphColor(path: string, palette: readonly string[] = THEME_PALETTE): string {
  let h = 0;
  for (let i = 0; i < path.length; i++) h = (Math.imul(h, 31) + path.charCodeAt(i)) | 0;
  return palette[Math.abs(h) % palette.length];
}

/** A home folder under /Users/ or /home/ is shown as "~"; every other path as it is. */
export function displayPath(path: string): string {
  return path.replace(/^\/(?:Users|home)\/[^/]+/, "~");
}
