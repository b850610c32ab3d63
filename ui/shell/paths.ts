// The UI's one set of path rules: joins, the workspace-relative path rule and safe names. Native
// paths come from the dialogs and the host with either separator; joins never normalise them
// further.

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

// Characters below U+0020 never belong in a path we build; DEL is a legal, if odd, name character.
const CONTROL = /[\u0000-\u001f]/;
// A segment of dots and blanks only: Windows drops trailing dots and blanks from a name, so such
// a segment is ".." there once it holds two dots (".. ", "..."), and an empty name otherwise.
const DOTS_AND_BLANKS = /^[.\s]*$/;

/** The ways a workspace-relative path can break the path rule. */
export type PathProblem = "required" | "absolute" | "control" | "backslash" | "escape" | "empty";

/**
 * The workspace-relative path rule, the one verdict every caller shares: the first problem of the
 * path, or null when it is safe. Checked in this order: not empty; no leading "/" or "\" and no
 * drive ("C:notes" too, which Windows reads against the drive's current folder); no control
 * character unless `allowControl` (names listed from the disk itself may hold one); with
 * `slashOnly` (stored relpaths) no "\" at all, else "/" and "\" both separate segments; then no
 * segment that is ".." and none that is empty, "." or blank, where a segment of dots and blanks
 * only counts as ".." once it holds two dots. The text is taken as it is: callers trim typed text.
 */
export function relativePathProblem(path: string, options: { slashOnly?: boolean; allowControl?: boolean } = {}): PathProblem | null {
  if (path === "") return "required";
  if (/^[/\\]/.test(path) || /^[A-Za-z]:/.test(path)) return "absolute";
  if (!options.allowControl && CONTROL.test(path)) return "control";
  if (options.slashOnly && path.includes("\\")) return "backslash";
  for (const segment of path.split(options.slashOnly ? "/" : /[/\\]/)) {
    if (DOTS_AND_BLANKS.test(segment)) return segment.includes("..") ? "escape" : "empty";
  }
  return null;
}

/**
 * True for one folder or file name that cannot leave its folder: a path of one segment that the
 * path rule accepts, with no drive colon anywhere. Names read from workspace JSON (slugs, owner
 * ids, file names) must pass before they reach a write or a delete.
 */
export function isSafeSegment(name: unknown): name is string {
  return typeof name === "string" && !/[/\\:]/.test(name) && relativePathProblem(name) === null;
}

export type PathCheck = { ok: true } | { ok: false; error: string };

const PATH_MESSAGES: Record<PathProblem, string> = {
  required: "Name is required.",
  absolute: "Use a path relative to the workspace.",
  control: "Name contains control characters.",
  backslash: "Use a path relative to the workspace.",
  escape: 'Path cannot escape the workspace ("..").',
  empty: "Path has an empty segment.",
};

/** The path rule over a path typed by the user, trimmed first, with the message of its problem. */
export function validateRelativePath(text: string): PathCheck {
  const problem = relativePathProblem(text.trim());
  return problem ? { ok: false, error: PATH_MESSAGES[problem] } : { ok: true };
}

/** Throws the rule's message (prefixed by what the path is) when the path is not safe. */
export function assertRelativePath(text: string, what: string): void {
  const check = validateRelativePath(text);
  if (!check.ok) throw new Error(`Unsafe ${what} “${text}”: ${check.error}`);
}
