// Path rules shared by the docs service and the snapshot store. Workspace paths
// are native absolute paths; relpaths are workspace-relative and "/"-separated.

import { relativePathProblem, type PathProblem } from "../../ui/shell/paths";

export { joinPath } from "../../ui/shell/paths";

/** Strips trailing "/" and "\" from a path or a folder relpath. */
export function trimSeparators(path: string): string {
  return path.replace(/[/\\]+$/, "");
}

/** Unifies separators so that "\" and "/" spellings of one path compare equal. */
export function pathKey(path: string): string {
  return path.replace(/\\/g, "/");
}

/**
 * The workspace-relative form of an absolute path. The workspace prefix is only
 * taken off at a separator boundary, so "/ws2/a.md" is not read as inside "/ws".
 */
export function workspaceRelpath(workspacePath: string, absolutePath: string): string {
  const base = trimSeparators(workspacePath);
  let rest = absolutePath;
  if (rest.startsWith(base) && (rest.length === base.length || /[/\\]/.test(rest[base.length]))) {
    rest = rest.slice(base.length);
  }
  return rest.replace(/^[/\\]+/, "").replace(/\\/g, "/");
}

const RELPATH_MESSAGES: Record<PathProblem, string> = {
  required: "The path is empty.",
  absolute: "The path must be relative to the workspace.",
  control: "The path contains a control character.",
  backslash: "The path must use \"/\" between folders.",
  escape: "The path may not contain \".\" or \"..\".",
  empty: "The path has an empty folder name.",
};

/**
 * Why a relpath is not a safe workspace-relative path, or null when it is: the UI's one path
 * rule, with "/" as the only separator (a stored relpath never holds "\"). `allowControl`
 * admits control characters, for names that came from listing the disk itself (a file name may
 * hold one).
 */
export function relpathProblem(relpath: string, options: { allowControl?: boolean } = {}): string | null {
  const problem = relativePathProblem(relpath, { slashOnly: true, allowControl: options.allowControl });
  return problem ? RELPATH_MESSAGES[problem] : null;
}

/** Throws the problem of an unsafe relpath; `what` names the path in the message. */
export function assertRelpath(relpath: string, what = "path", options: { allowControl?: boolean } = {}): void {
  const problem = relpathProblem(relpath, options);
  if (problem) throw new Error(`Invalid ${what} ${JSON.stringify(relpath)}: ${problem}`);
}

/** The folder part of a workspace-relative path; empty at the workspace root. */
export function folderOf(relpath: string): string {
  const slash = relpath.lastIndexOf("/");
  return slash < 0 ? "" : relpath.slice(0, slash);
}
