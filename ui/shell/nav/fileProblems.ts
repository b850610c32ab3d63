// The workspace files found unreadable, as the file notices report them, so that a view left
// empty by one (no product while its settings cannot be read) can say which and what to do.
import { create } from "zustand";
import type { FileNotices } from "../../stores/files/jsonFile";

export interface FileProblem {
  path: string;
  error: string;
}

interface FileProblemsState {
  problems: FileProblem[];
  add(path: string, error: string): void;
  remove(path: string): void;
}

export const useFileProblemsStore = create<FileProblemsState>()((set) => ({
  problems: [],
  add: (path, error) => set((s) => ({ problems: [...s.problems.filter((p) => p.path !== path), { path, error }] })),
  remove: (path) => set((s) => (s.problems.some((p) => p.path === path) ? { problems: s.problems.filter((p) => p.path !== path) } : s)),
}));

/** The notices, with each unreadable file also noted here until it reads again. */
export function notingProblems(notices: FileNotices, store = useFileProblemsStore): FileNotices {
  return {
    ...notices,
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
