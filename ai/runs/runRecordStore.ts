// `RunRecordStore`: the open workspace's run records, newest first. In memory only.
import { create } from "zustand";
import type { RunRecord } from "./runRecords";

export interface RunRecordState {
  runs: RunRecord[];
  setRuns(runs: RunRecord[]): void;
  /** Puts a newly saved record first. */
  add(record: RunRecord): void;
  reset(): void;
}

export const createRunRecordStore = () =>
  create<RunRecordState>()((set, get) => ({
    runs: [],
    setRuns: (runs) => set({ runs }),
    add: (record) => set({ runs: [record, ...get().runs] }),
    reset: () => set({ runs: [] }),
  }));

export type RunRecordStore = ReturnType<typeof createRunRecordStore>;
