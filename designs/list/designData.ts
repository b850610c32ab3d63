// Typed views of the frame's shared stores for the design views: the stores hold plain records of
// the workspace files, which this folder reads as design packs and releases.
import type { Release } from "../../planning";
import { useActiveProductStore, useWorkspaceStore } from "../../ui/stores";
import type { DesignPack } from "../model/records";
import { useDesignPackStore } from "../stores";
import { useReleasesStore } from "../../planning";

export function useDesignPacks(): DesignPack[] {
  return useDesignPackStore((s) => s.items);
}

/** False while the workspace load has not read the design list yet. */
export function useDesignPacksLoaded(): boolean {
  return useDesignPackStore((s) => s.loaded);
}

export function useReleaseRecords(): Release[] {
  return useReleasesStore((s) => s.items);
}

export function useWorkspacePath(): string | null {
  return useWorkspaceStore((s) => s.workspace?.path ?? null);
}

/** The active product of the open workspace, or null. */
export function useActiveProductId(): string | null {
  const path = useWorkspacePath();
  return useActiveProductStore((s) => (path === null ? null : s.activeId(path)));
}

/** The pack list as it is now, read at the moment of a change rather than at the last render. */
export const designPackList = {
  current: (): DesignPack[] => useDesignPackStore.getState().items,
  replace: (items: DesignPack[]): void => useDesignPackStore.getState().setItems(items),
};
