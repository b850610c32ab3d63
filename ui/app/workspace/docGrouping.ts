// The library's grouping choice, kept with the assistant settings ("vantrel-prompt-settings").
// A window whose AI stores were not created (tests of the shell alone) keeps it in memory.
import { useMemo } from "react";
import { create, useStore } from "zustand";
import { appWiring } from "../appWiring";

interface Grouping {
  docGrouping: string;
  setDocGrouping(value: string): void;
}

const inMemory = create<Grouping>()((set) => ({ docGrouping: "type", setDocGrouping: (docGrouping) => set({ docGrouping }) }));

export function useDocGrouping(): [string, (value: "type" | "folder") => void] {
  const store = useMemo(() => {
    try {
      return appWiring.aiStores().assistantSettings as unknown as typeof inMemory;
    } catch {
      return inMemory;
    }
  }, []);
  const grouping = useStore(store, (s) => s.docGrouping);
  const set = useStore(store, (s) => s.setDocGrouping);
  return [grouping, set];
}
