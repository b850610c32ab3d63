import { create } from "zustand";
import type { TrashEntry } from "../history/records";

export interface TrashState {
  entries: TrashEntry[];
  setEntries(entries: TrashEntry[]): void;
  reset(): void;
}

export function createTrashStore() {
  return create<TrashState>()((set) => ({
    entries: [],
    setEntries: (entries) => set({ entries }),
    reset: () => set({ entries: [] }),
  }));
}

export type TrashStoreApi = ReturnType<typeof createTrashStore>;

/** The basket list that the basket views show; `trash.json` is the truth. */
export const useTrashStore: TrashStoreApi = createTrashStore();
