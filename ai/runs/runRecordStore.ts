// `RunRecordStore`: the open workspace's run records, newest first. In memory only.
import { create } from "zustand";
import type { RunRecord } from "./runRecords";

export interface RunRecordState {
  runs: RunRecord[];
  /** False until the workspace load has set the list; false again on reset. */
  loaded: boolean;
  setRuns(runs: RunRecord[]): void;
  /** Puts a newly saved record first. */
  add(record: RunRecord): void;
  reset(): void;
}

export const createRunRecordStore = () =>
  create<RunRecordState>()((set, get) => ({
    runs: [],
    loaded: false,
    setRuns: (runs) => set({ runs, loaded: true }),
    add: (record) => set({ runs: [record, ...get().runs] }),
    reset: () => set({ runs: [], loaded: false }),
  }));

export type RunRecordStore = ReturnType<typeof createRunRecordStore>;
