// In-memory lists the workspace load fills beside the collections: the prompt cards, the run
// records, and the global template lists. Their owners give the records their full types.
import { create } from "zustand";

export type JsonRecord = Record<string, unknown>;

export interface PromptCardState {
  cards: JsonRecord[];
  setPrompts(cards: JsonRecord[]): void;
  reset(): void;
}

export const createPromptCardStore = () =>
  create<PromptCardState>()((set) => ({
    cards: [],
    setPrompts: (cards) => set({ cards }),
    reset: () => set({ cards: [] }),
  }));

export interface RunRecordState {
  runs: JsonRecord[];
  setRuns(runs: JsonRecord[]): void;
  reset(): void;
}

export const createRunRecordStore = () =>
  create<RunRecordState>()((set) => ({
    runs: [],
    setRuns: (runs) => set({ runs }),
    reset: () => set({ runs: [] }),
  }));

export interface TemplateListState {
  promptTemplates: JsonRecord[];
  docTemplates: JsonRecord[];
  libraryFiles: JsonRecord[];
  setPromptTemplates(items: JsonRecord[]): void;
  setDocTemplates(items: JsonRecord[]): void;
  setLibraryFiles(items: JsonRecord[]): void;
}

export const createTemplateListStore = () =>
  create<TemplateListState>()((set) => ({
    promptTemplates: [],
    docTemplates: [],
    libraryFiles: [],
    setPromptTemplates: (promptTemplates) => set({ promptTemplates }),
    setDocTemplates: (docTemplates) => set({ docTemplates }),
    setLibraryFiles: (libraryFiles) => set({ libraryFiles }),
  }));

export type PromptCardStore = ReturnType<typeof createPromptCardStore>;
export type RunRecordStore = ReturnType<typeof createRunRecordStore>;
export type TemplateListStore = ReturnType<typeof createTemplateListStore>;
