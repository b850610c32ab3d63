import { pathSegments } from "./paths";

/** The workspace open in a window. */
export interface WorkspaceRef {
  path: string;
  name: string;
}

/** One entry of the recent list. */
export interface RecentWorkspace extends WorkspaceRef {
  lastOpenedAt: number;
}

/** The name is the last non-empty segment, or the whole path when it has none. */
export function workspaceFromPath(path: string): WorkspaceRef {
  const segments = pathSegments(path);
  return { path, name: segments.length ? segments[segments.length - 1] : path };
}

// Folders that usually hold a project's documentation rather than name the project.
const DOC_SUBDIRS = new Set([
  "docs",
  "doc",
  "documentation",
  ".ai",
  "ai",
  "context",
  ".context",
  ".vantrel",
  "notes",
  "wiki",
  ".github",
]);

/** The project name to show for a folder: its parent's name when the folder is a docs folder. */
export function workspaceDisplayName(path: string): { name: string; subdir?: string } {
  const segments = pathSegments(path);
  const last = segments[segments.length - 1];
  if (segments.length >= 2 && DOC_SUBDIRS.has(last.toLowerCase())) {
    return { name: segments[segments.length - 2], subdir: last };
  }
  return { name: last ?? path };
}
