// Workspace-relative paths typed by the user, and plain path comparisons.

// One rule for every workspace-relative path of the UI; planning's callers keep this name for it.
export { validateRelativePath, type PathCheck } from "../../ui/shell/paths";
// Plain path comparisons stand with the folder sync, which needs them first.
export { isPathWithin, pathsOverlap } from "../../documents";

/** The last segment of a path after trailing separators are removed. */
export function baseName(path: string): string {
  const trimmed = path.replace(/[/\\]+$/, "");
  const cut = Math.max(trimmed.lastIndexOf("/"), trimmed.lastIndexOf("\\"));
  return cut < 0 ? trimmed : trimmed.slice(cut + 1);
}
