// Workspace-relative paths typed by the user, and plain path comparisons.

// One rule for every workspace-relative path of the UI; planning's callers keep this name for it.
export { validateRelativePath, type PathCheck } from "../../ui/shell/paths";

/** The last segment of a path after trailing separators are removed. */
export function baseName(path: string): string {
  const trimmed = path.replace(/[/\\]+$/, "");
  const cut = Math.max(trimmed.lastIndexOf("/"), trimmed.lastIndexOf("\\"));
  return cut < 0 ? trimmed : trimmed.slice(cut + 1);
}

function comparable(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "");
}

/** True when the path is the base or lies below it; case-sensitive, either separator. */
export function isPathWithin(path: string, base: string): boolean {
  const p = comparable(path);
  const b = comparable(base);
  return p === b || p.startsWith(b + "/");
}

export function pathsOverlap(a: string, b: string): boolean {
  return isPathWithin(a, b) || isPathWithin(b, a);
}
