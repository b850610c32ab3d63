import { create } from "zustand";
import { persist } from "zustand/middleware";
import type { RecentWorkspace, WorkspaceRef } from "../shell/workspaceNames";
import { persistedOptions } from "./persist";
import type { SettingsStorage } from "./settingsStorage";

export const RECENTS_LIMIT = 8;
export const WORKSPACE_STORE_NAME = "vantrel-workspace";

export interface WorkspaceData {
  workspace: WorkspaceRef | null;
  recents: RecentWorkspace[];
  lastPath: string | null;
  hydrated: boolean;
}

export interface WorkspaceState extends WorkspaceData {
  setWorkspace(ref: WorkspaceRef | null): void;
  removeRecent(path: string): void;
}

/** Opening puts the workspace first in the recents (paths compared as exact text), at most 8. */
export function openedState(data: WorkspaceData, ref: WorkspaceRef | null, now: number): Partial<WorkspaceData> {
  if (ref === null) return { workspace: null };
  const entry: RecentWorkspace = { path: ref.path, name: ref.name, lastOpenedAt: now };
  const rest = data.recents.filter((r) => r.path !== ref.path);
  return { workspace: ref, recents: [entry, ...rest].slice(0, RECENTS_LIMIT), lastPath: ref.path };
}

export function withoutRecent(data: WorkspaceData, path: string): Partial<WorkspaceData> {
  return {
    recents: data.recents.filter((r) => r.path !== path),
    lastPath: data.lastPath === path ? null : data.lastPath,
  };
}

export function createWorkspaceStore(storage: SettingsStorage, now: () => number = Date.now) {
  const store = create<WorkspaceState>()(
    persist(
      (set, get) => ({
        workspace: null,
        recents: [],
        lastPath: null,
        hydrated: false,
        setWorkspace: (ref) => set(openedState(get(), ref, now())),
        removeRecent: (path) => set(withoutRecent(get(), path)),
      }),
      persistedOptions<WorkspaceState>({
        name: WORKSPACE_STORE_NAME,
        storage,
        fields: ["recents", "lastPath"],
        // Also after a failed or empty load; this change is what first creates the file.
        afterLoad: () => store.setState({ hydrated: true }),
      }),
    ),
  );
  return store;
}

export type WorkspaceStore = ReturnType<typeof createWorkspaceStore>;
