// The window's lists of the open workspace's planning records, created once; the workspace load
// fills them and the views write them back whole after each change.
import { createCollectionStore } from "../ui/stores/collections";
import type { Bugfix, Feature, Product, Release, Task } from "./model/records";

export const useProductsStore = createCollectionStore<Product>();
export const useTasksStore = createCollectionStore<Task>();
export const useReleasesStore = createCollectionStore<Release>();
export const useFeaturesStore = createCollectionStore<Feature>();
export const useBugfixesStore = createCollectionStore<Bugfix>();
