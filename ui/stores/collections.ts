// `CollectionStore`: the in-memory list of one record kind of the open workspace, written back
// whole by the views after each change.
import { create } from "zustand";

export interface Identified {
  id: string;
}

export interface CollectionState<T extends Identified> {
  items: T[];
  /** False until the list has been set; false again while a load runs. */
  loaded: boolean;
  setItems(items: T[]): void;
  /** Replaces the first record with the same id in place, else appends. */
  upsert(item: T): void;
  reset(): void;
}

export function upsertById<T extends Identified>(items: readonly T[], item: T): T[] {
  const at = items.findIndex((x) => x.id === item.id);
  if (at < 0) return [...items, item];
  const next = items.slice();
  next[at] = item;
  return next;
}

export function createCollectionStore<T extends Identified>() {
  return create<CollectionState<T>>()((set, get) => ({
    items: [],
    loaded: false,
    setItems: (items) => set({ items, loaded: true }),
    upsert: (item) => set({ items: upsertById(get().items, item) }),
    reset: () => set({ items: [], loaded: false }),
  }));
}

export type CollectionStore<T extends Identified> = ReturnType<typeof createCollectionStore<T>>;
