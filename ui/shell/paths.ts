// Path rules shared by the adapters and the workspace file stores. Native paths come from the
// dialogs and the host with either separator; joins never normalise them further.

/** Joins a name onto a folder: every trailing "/" and "\" of the base goes, then "/" + name. */
export function joinPath(base: string, name: string): string {
  return `${base.replace(/[/\\]+$/, "")}/${name}`;
}

/** The non-empty segments of a path split at every "/" and "\". */
export function pathSegments(path: string): string[] {
  return path.split(/[/\\]/).filter((s) => s !== "");
}

/** The `.vantrel` folder of a workspace, the same with or without trailing separators. */
export function vantrelFolder(workspacePath: string): string {
  return joinPath(workspacePath, ".vantrel");
}

// Characters below U+0020 and DEL never belong in a name we build a path from.
const CONTROL = /[\u0000-\u001f\u007f]/;

/**
 * True for one folder or file name that cannot leave its folder: not empty or blank, not "." or
 * "..", no separator, no drive colon and no control character. Names read from workspace JSON
 * (slugs, owner ids, file names) must pass before they reach a write or a delete.
 */
export function isSafeSegment(name: unknown): name is string {
  if (typeof name !== "string" || name.trim() === "") return false;
  if (name === "." || name === "..") return false;
  return !/[/\\:]/.test(name) && !CONTROL.test(name);
}

export type PathCheck = { ok: true } | { ok: false; error: string };

/** The workspace-relative path rule: checked in this order, with these messages. */
export function validateRelativePath(text: string): PathCheck {
  const path = text.trim();
  if (path === "") return { ok: false, error: "Name is required." };
  if (/^[/\\]/.test(path) || /^[A-Za-z]:[/\\]/.test(path)) {
    return { ok: false, error: "Use a path relative to the workspace." };
  }
  if (CONTROL.test(path)) return { ok: false, error: "Name contains control characters." };
  const segments = path.split(/[/\\]/);
  if (segments.includes("..")) return { ok: false, error: 'Path cannot escape the workspace ("..").' };
  if (segments.some((s) => s === "." || s.trim() === "")) return { ok: false, error: "Path has an empty segment." };
  return { ok: true };
}

/** Throws the rule's message (prefixed by what the path is) when the path is not safe. */
export function assertRelativePath(text: string, what: string): void {
  const check = validateRelativePath(text);
  // A drive-relative "C:x" passes the rule above; it still must not reach the file system.
  if (!check.ok) throw new Error(`Unsafe ${what} “${text}”: ${check.error}`);
  if (/^[A-Za-z]:/.test(text.trim())) throw new Error(`Unsafe ${what} “${text}”: Use a path relative to the workspace.`);
}
