// The workspace files found unreadable, as the file notices report them, so that a view left
// empty by one (no product while its settings cannot be read) can say which and what to do.
import { create } from "zustand";
import type { FileNotices } from "./files/jsonFile";

export interface FileProblem {
  path: string;
  error: string;
}

interface FileProblemsState {
  problems: FileProblem[];
  add(path: string, error: string): void;
  remove(path: string): void;
}

/** One entry per file, the latest one kept. */
const createFileProblemsStore = () =>
  create<FileProblemsState>()((set) => ({
    problems: [],
    add: (path, error) => set((s) => ({ problems: [...s.problems.filter((p) => p.path !== path), { path, error }] })),
    remove: (path) => set((s) => (s.problems.some((p) => p.path === path) ? { problems: s.problems.filter((p) => p.path !== path) } : s)),
  }));

export const useFileProblemsStore = createFileProblemsStore();

/** Files whose last write failed, with the message the user was shown, until a write succeeds. */
export const useUnsavedFilesStore = createFileProblemsStore();

/** The workspace folders found gone (moved or removed) while open. */
export const useGoneWorkspacesStore = create<{ gone: string[]; add(path: string): void; remove(path: string): void }>()((set) => ({
  gone: [],
  add: (path) => set((s) => (s.gone.includes(path) ? s : { gone: [...s.gone, path] })),
  remove: (path) => set((s) => (s.gone.includes(path) ? { gone: s.gone.filter((p) => p !== path) } : s)),
}));

/**
 * The notices, with each unreadable file also noted here until it reads again, each file that
 * could not be written until it is, and each workspace folder found gone.
 */
export function notingProblems(
  notices: FileNotices,
  store = useFileProblemsStore,
  unsaved = useUnsavedFilesStore,
  gone = useGoneWorkspacesStore,
): FileNotices {
  return {
    ...notices,
    writeFailed: (path, message) => {
      unsaved.getState().add(path, message);
      notices.writeFailed?.(path, message);
    },
    written: (path) => {
      unsaved.getState().remove(path);
      notices.written?.(path);
    },
    workspaceGone: (path) => {
      // Nothing of that folder can be written any more: its failed writes are dropped.
      const prefix = path.replace(/\\/g, "/").replace(/\/+$/, "") + "/";
      for (const p of unsaved.getState().problems) if (p.path.replace(/\\/g, "/").startsWith(prefix)) unsaved.getState().remove(p.path);
      gone.getState().add(path);
      notices.workspaceGone?.(path);
    },
    workspaceBack: (path) => {
      gone.getState().remove(path);
      notices.workspaceBack?.(path);
    },
    unreadable: (path, error) => {
      store.getState().add(path, error);
      notices.unreadable?.(path, error);
    },
    readable: (path) => {
      store.getState().remove(path);
      notices.readable?.(path);
    },
  };
}

/** The unreadable product files of a workspace, of the product folders or the legacy list. */
export function productFileProblems(problems: readonly FileProblem[], workspacePath: string | null): FileProblem[] {
  if (!workspacePath) return [];
  const base = workspacePath.replace(/\\/g, "/").replace(/\/+$/, "") + "/.vantrel/";
  return problems.filter((p) => {
    const path = p.path.replace(/\\/g, "/");
    return path.startsWith(base + "products/") || path === base + "products.json";
  });
}
