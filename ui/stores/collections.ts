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

/** Any record, read by the field names it shares with records of other kinds. */
export type PlainRecord = Identified & { [field: string]: unknown };

/**
 * A typed list as code sees it that handles records of several kinds by their shared fields (the
 * delete flows unlink by `releaseId` or `featureId`). Such code only copies the records it reads
 * and drops fields of them, so what it puts back is still of the list's kind.
 */
export function asPlainList<T extends Identified>(store: CollectionStore<T>): CollectionStore<PlainRecord> {
  return store as unknown as CollectionStore<PlainRecord>;
}

/** The records such code hands back, as the list's own kind again. */
export const asOwnRecords = <T extends Identified>(items: readonly PlainRecord[]): T[] => items as unknown as T[];
