// The memory of the last route and open document per product, applied when the active product
// changes from one product to another value while the shell is shown.
import type { ProductPlace, Route } from "../../stores/preferences";
import { DEFAULT_ROUTE } from "../../stores/spaces";

/** A document as the memory finds it again: by its relpath. */
export interface PlaceDoc {
  relpath: string;
}

export interface ProductChangeDeps<D extends PlaceDoc = PlaceDoc> {
  route(): Route;
  setRoute(route: Route): void;
  activeRelpath(): string | null;
  isDirty(): boolean;
  /** The shell's save; started, not awaited. */
  save(): void;
  docs(): readonly D[];
  openDoc(doc: D): void;
  closeDoc(): void;
  remember(productId: string, place: ProductPlace): void;
  recall(productId: string): ProductPlace | null;
}

export function applyProductChange<D extends PlaceDoc>(previous: string | null, next: string | null, deps: ProductChangeDeps<D>): void {
  if (previous === null || previous === next) return;
  if (deps.isDirty()) deps.save();
  deps.remember(previous, { route: deps.route(), activeRelpath: deps.activeRelpath() });
  const place = next === null ? null : deps.recall(next);
  if (place && place.route) {
    deps.setRoute(place.route);
    const doc = place.activeRelpath === null ? undefined : deps.docs().find((d) => d.relpath === place.activeRelpath);
    if (doc) deps.openDoc(doc);
    else deps.closeDoc();
    return;
  }
  deps.setRoute(DEFAULT_ROUTE);
  deps.closeDoc();
}
