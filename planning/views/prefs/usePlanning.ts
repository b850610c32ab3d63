// The open workspace, its active product and the planning collections, typed, for the views.
import { useActiveProductStore, useWorkspaceStore } from "../../../ui/stores";
import { useBugfixesStore, useFeaturesStore, useReleasesStore, useTasksStore } from "../../stores";

export function useActiveProduct(): { workspacePath: string | null; workspaceName: string | null; productId: string | null } {
  const workspace = useWorkspaceStore((state) => state.workspace);
  const productId = useActiveProductStore((state) => (workspace ? state.activeId(workspace.path) : null));
  return { workspacePath: workspace?.path ?? null, workspaceName: workspace?.name ?? null, productId };
}

export const useAllTasks = () => useTasksStore((state) => state.items);
export const useAllReleases = () => useReleasesStore((state) => state.items);
export const useAllFeatures = () => useFeaturesStore((state) => state.items);
export const useAllBugfixes = () => useBugfixesStore((state) => state.items);
