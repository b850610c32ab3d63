// The open workspace, its active product and the planning collections, typed, for the views.
import type { Bugfix, Feature, Release, Task } from "../../model/records";
import {
  useActiveProductStore,
  useBugfixesStore,
  useFeaturesStore,
  useReleasesStore,
  useTasksStore,
  useWorkspaceStore,
  type WorkspaceRecord,
} from "../../../ui/stores";

export function useActiveProduct(): { workspacePath: string | null; workspaceName: string | null; productId: string | null } {
  const workspace = useWorkspaceStore((state) => state.workspace);
  const productId = useActiveProductStore((state) => (workspace ? state.activeId(workspace.path) : null));
  return { workspacePath: workspace?.path ?? null, workspaceName: workspace?.name ?? null, productId };
}

// The collection stores hold records of every kind as plain JSON; these are their owners' types.
export const useAllTasks = () => useTasksStore((state) => state.items) as unknown as Task[];
export const useAllReleases = () => useReleasesStore((state) => state.items) as unknown as Release[];
export const useAllFeatures = () => useFeaturesStore((state) => state.items) as unknown as Feature[];
export const useAllBugfixes = () => useBugfixesStore((state) => state.items) as unknown as Bugfix[];

export const asRecords = <T>(items: readonly T[]) => items as unknown as WorkspaceRecord[];
