// What every planning view reads of the open workspace: the workspace, the active product,
// the typed collections, and the optimistic writes of those collections.
import { useMemo } from "react";
import type { Bugfix, Feature, Product, Release, Task } from "../../model/records";
import { useServices } from "../../../ui/stores/services";
import type { WorkspaceRef } from "../../../ui/shell/workspaceNames";
import type { CollectionStore, Identified } from "../../../ui/stores/collections";
import { saveList } from "../prefs/saveList";
import { useActiveProductStore, useWorkspaceStore } from "../../../ui/stores";
import { useBugfixesStore, useFeaturesStore, useProductsStore, useReleasesStore, useTasksStore } from "../../stores";


export interface ActiveWorkspace {
  workspace: WorkspaceRef | null;
  productId: string | null;
  product: Product | null;
}

export function useActiveWorkspace(): ActiveWorkspace {
  const workspace = useWorkspaceStore((s) => s.workspace);
  const productId = useActiveProductStore((s) => (workspace ? s.activeId(workspace.path) : null));
  const products = useProductsStore((s) => s.items);
  const product = useMemo(
    () => (productId === null ? null : products.find((p) => p.id === productId) ?? null),
    [products, productId],
  );
  return { workspace, productId, product };
}

export { useAllBugfixes, useAllFeatures, useAllReleases, useAllTasks } from "../prefs/usePlanning";

/** The current lists, read at the moment of an action rather than from the last render. */
export const current = {
  features: () => useFeaturesStore.getState().items,
  tasks: () => useTasksStore.getState().items,
  releases: () => useReleasesStore.getState().items,
  bugfixes: () => useBugfixesStore.getState().items,
};

export interface PlanningWrites {
  features(list: Feature[]): void;
  tasks(list: Task[]): void;
  releases(list: Release[]): void;
  bugfixes(list: Bugfix[]): void;
}

/**
 * Each write puts the whole list into its store at once and starts the file write without
 * waiting; a failed write shows its text and the store keeps the change, so the next
 * successful write stores it. Without an open workspace only the store changes.
 */
export function usePlanningWrites(): PlanningWrites {
  const services = useServices();
  return useMemo(() => {
    const commit =
      <T extends Identified>(file: string, store: CollectionStore<T>, save: (path: string, items: T[]) => Promise<void>) =>
      (list: T[]) => {
        store.getState().setItems(list);
        saveList(file, useWorkspaceStore.getState().workspace?.path, list, save);
      };
    return {
      features: commit<Feature>("features", useFeaturesStore, (p, l) => services.features.saveAll(p, l)),
      tasks: commit<Task>("tasks", useTasksStore, (p, l) => services.tasks.saveAll(p, l)),
      releases: commit<Release>("releases", useReleasesStore, (p, l) => services.releases.saveAll(p, l)),
      bugfixes: commit<Bugfix>("bugfixes", useBugfixesStore, (p, l) => services.bugfixes.saveAll(p, l)),
    };
  }, [services]);
}
