// What happens when the active product changes: the release filter resets, then the route and
// open document of the product left are remembered and those of the product chosen come back.
import { useEffect, useRef } from "react";
import { useDocsStore } from "../../../documents";
import { applyProductChange } from "../../frame/nav";
import { useProductNavStore, useReleaseScopeStore, useRouteStore } from "../../stores";

/**
 * Tracking starts once the load has filled the products, so the load's own choice of the active
 * product is not a change. `save` stores the open document before another one opens.
 */
export function useProductMemory(path: string, activeId: string | null, productsLoaded: boolean, save: () => void): void {
  const previousProduct = useRef<string | null>(null);
  useEffect(() => {
    useReleaseScopeStore.getState().reset(path);
    if (!productsLoaded) {
      previousProduct.current = null;
      return;
    }
    const previous = previousProduct.current;
    previousProduct.current = activeId;
    applyProductChange(previous, activeId, {
      route: () => useRouteStore.getState().route,
      setRoute: (next) => useRouteStore.getState().setRoute(next),
      activeRelpath: () => useDocsStore.getState().activeRelpath,
      isDirty: () => useDocsStore.getState().isDirty(),
      save,
      docs: () => useDocsStore.getState().docs,
      openDoc: (doc) => useDocsStore.getState().openDoc(doc),
      closeDoc: () => useDocsStore.getState().closeDoc(),
      remember: (id, place) => useProductNavStore.getState().save(id, place),
      recall: (id) => useProductNavStore.getState().get(id),
    });
  }, [activeId, productsLoaded, path, save]);
}
