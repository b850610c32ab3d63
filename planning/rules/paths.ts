// Workspace-relative paths typed by the user, and plain path comparisons.

export type PathCheck = { ok: true } | { ok: false; error: string };

const CONTROL = /[\u0000-\u001f]/;
const SEPARATORS = /[/\\]/;
const DOTS_AND_BLANKS = /^[.\s]*$/;

/**
 * Checks a workspace-relative path typed by the user; the first failing check
 * gives the message. Both "/" and "\" separate segments, because a path made
 * here is later used on Windows, where either one does.
 *
 * A drive prefix is refused even without a separator after it ("C:notes"):
 * Windows reads that as relative to the drive's current folder, not to the
 * workspace. A segment of dots and blanks only counts as ".." once it holds two
 * dots, since Windows drops trailing dots and blanks from a name (".. " is "..").
 */
export function validateRelativePath(text: string): PathCheck {
  const path = text.trim();
  if (path === "") return { ok: false, error: "Name is required." };
  if (/^[/\\]/.test(path) || /^[A-Za-z]:/.test(path)) {
    return { ok: false, error: "Use a path relative to the workspace." };
  }
  if (CONTROL.test(path)) return { ok: false, error: "Name contains control characters." };
  for (const segment of path.split(SEPARATORS)) {
    if (!DOTS_AND_BLANKS.test(segment)) continue;
    if (segment.includes("..")) return { ok: false, error: 'Path cannot escape the workspace ("..").' };
    return { ok: false, error: "Path has an empty segment." };
  }
  return { ok: true };
}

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
