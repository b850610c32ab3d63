import { create } from "zustand";
import type { Doc } from "../model/doc";
import { sameText } from "../model/parkedText";
import type { DocWatchEvent } from "./docsService";

export type EditorMode = "preview" | "split" | "source";

/** The open document's edit buffer and the text last read or saved. */
export interface DocBuffer {
  text: string;
  savedText: string;
}

export interface DocsData {
  docs: Doc[];
  folders: string[];
  activeRelpath: string | null;
  buffer: DocBuffer | null;
  mode: EditorMode;
  loading: boolean;
}

export interface DocsActions {
  setLoading(loading: boolean): void;
  setDocs(docs: Doc[]): void;
  setFolders(folders: string[]): void;
  /** A workspace's listing in one update: its documents and folders, loading over. */
  setListed(docs: Doc[], folders: string[]): void;
  setMode(mode: EditorMode): void;
  openDoc(doc: Doc): void;
  edit(text: string): void;
  markSaved(doc: Doc): void;
  closeDoc(): void;
  reset(): void;
  applyExternalChange(doc: Doc): void;
  applyRemoval(relpath: string): void;
  /** Documents that moved or were renamed, in one update; see `movesState`. */
  applyMoves(moves: readonly DocMove[]): void;
  activeDoc(): Doc | null;
  isDirty(): boolean;
}

export type DocsState = DocsData & DocsActions;

/** A document now at `doc.relpath` that was at `from`. */
export interface DocMove {
  from: string;
  doc: Doc;
}

export const initialDocsData: DocsData = {
  docs: [],
  folders: [],
  activeRelpath: null,
  buffer: null,
  mode: "preview",
  loading: false,
};

/**
 * Replaces the doc with the same relpath in place, else appends it. A doc equal to the listed
 * one (same path and text: docs are built from those alone) keeps the list as it is, so opening
 * a document does not make every view of the list work it out again.
 */
export function upsertDoc(docs: readonly Doc[], doc: Doc): Doc[] {
  const index = docs.findIndex((item) => item.relpath === doc.relpath);
  if (index < 0) return [...docs, doc];
  const listed = docs[index];
  if (listed === doc || (listed.path === doc.path && sameText(listed, doc))) return docs as Doc[];
  const next = [...docs];
  next[index] = doc;
  return next;
}

export function bufferIsDirty(data: Pick<DocsData, "buffer">): boolean {
  return data.buffer !== null && data.buffer.text !== data.buffer.savedText;
}

// State changes as pure functions over plain data, so they are tested without a store.

export function openDocState(data: DocsData, doc: Doc): Partial<DocsData> {
  return { activeRelpath: doc.relpath, buffer: { text: doc.raw, savedText: doc.raw }, docs: upsertDoc(data.docs, doc) };
}

export function editState(data: DocsData, text: string): Partial<DocsData> {
  return data.buffer ? { buffer: { ...data.buffer, text } } : {};
}

/** Typing during the save stays in `text`, so the buffer stays dirty for the next save. */
export function markSavedState(data: DocsData, doc: Doc): Partial<DocsData> {
  const docs = upsertDoc(data.docs, doc);
  if (doc.relpath !== data.activeRelpath || !data.buffer) return { docs };
  return { docs, buffer: { text: data.buffer.text, savedText: doc.raw } };
}

/** An outside change replaces a clean buffer only; unsaved edits are left alone. */
export function externalChangeState(data: DocsData, doc: Doc): Partial<DocsData> {
  const docs = upsertDoc(data.docs, doc);
  if (doc.relpath !== data.activeRelpath || bufferIsDirty(data)) return { docs };
  return { docs, buffer: { text: doc.raw, savedText: doc.raw } };
}

export function removalState(data: DocsData, relpath: string): Partial<DocsData> {
  const docs = data.docs.filter((doc) => doc.relpath !== relpath);
  if (relpath !== data.activeRelpath) return { docs };
  return { docs, activeRelpath: null, buffer: null };
}

/**
 * Moves in one step, as `removalState` of each old relpath followed by `externalChangeState` of
 * its document would leave the list, the moved documents at its end in move order; the open
 * document, when it moved, stays open at its new relpath with its text as read.
 */
export function movesState(data: DocsData, moves: readonly DocMove[]): Partial<DocsData> {
  if (moves.length === 0) return {};
  const gone = new Set(moves.map((m) => m.from));
  // Only the relpaths the moves arrive at are placed, so a rename costs one pass over the list
  // rather than a map of every document in it.
  const arriving = new Set(moves.map((m) => m.doc.relpath));
  const docs: Doc[] = [];
  const places = new Map<string, number>();
  for (const doc of data.docs) {
    if (gone.has(doc.relpath)) continue;
    if (arriving.has(doc.relpath)) places.set(doc.relpath, docs.length);
    docs.push(doc);
  }
  for (const { doc } of moves) {
    const at = places.get(doc.relpath);
    if (at !== undefined) docs[at] = doc;
    else {
      places.set(doc.relpath, docs.length);
      docs.push(doc);
    }
  }
  const active = moves.find((m) => m.from === data.activeRelpath);
  if (active) return { docs, activeRelpath: active.doc.relpath, buffer: { text: active.doc.raw, savedText: active.doc.raw } };
  return { docs };
}

/**
 * Outside changes of one watcher report in one step, with the result of
 * `externalChangeState` and `removalState` applied one after another: the list
 * is copied once and found through an index, so a burst costs one pass.
 */
export function externalBatchState(data: DocsData, events: readonly DocWatchEvent[]): Partial<DocsData> {
  const docs: (Doc | null)[] = [...data.docs];
  // Every place of a relpath the report names, the first one being where an upsert lands;
  // only those are looked up, so a report of one file makes no entry per listed document.
  const named = new Set(events.map((event) => event.relpath));
  const places = new Map<string, number[]>();
  docs.forEach((doc, i) => {
    if (!doc || !named.has(doc.relpath)) return;
    const at = places.get(doc.relpath);
    if (at) at.push(i);
    else places.set(doc.relpath, [i]);
  });
  let { activeRelpath, buffer } = data;
  let removed = false;
  // A report that changes nothing (echoes, files already off the list) keeps the very same list.
  let changed = false;
  for (const event of events) {
    const at = places.get(event.relpath);
    if (event.kind === "removed") {
      for (const i of at ?? []) docs[i] = null;
      removed ||= !!at;
      changed ||= !!at;
      places.delete(event.relpath);
      if (event.relpath === activeRelpath) {
        activeRelpath = null;
        buffer = null;
      }
      continue;
    }
    if (at) {
      const listed = docs[at[0]];
      if (listed === null || listed.path !== event.doc.path || !sameText(listed, event.doc)) changed = true;
      docs[at[0]] = event.doc;
    } else {
      changed = true;
      places.set(event.relpath, [docs.length]);
      docs.push(event.doc);
    }
    if (event.relpath === activeRelpath && !bufferIsDirty({ buffer })) {
      buffer = { text: event.doc.raw, savedText: event.doc.raw };
    }
  }
  if (!changed) return { activeRelpath, buffer };
  return { docs: removed ? docs.filter((doc): doc is Doc => doc !== null) : (docs as Doc[]), activeRelpath, buffer };
}

export function createDocsStore() {
  return create<DocsState>()((set, get) => ({
    ...initialDocsData,
    setLoading: (loading) => set({ loading }),
    setDocs: (docs) => set({ docs }),
    setFolders: (folders) => set({ folders }),
    setListed: (docs, folders) => set({ docs, folders, loading: false }),
    setMode: (mode) => set({ mode }),
    openDoc: (doc) => set((state) => openDocState(state, doc)),
    edit: (text) => set((state) => editState(state, text)),
    markSaved: (doc) => set((state) => markSavedState(state, doc)),
    closeDoc: () => set({ activeRelpath: null, buffer: null }),
    reset: () => set({ docs: [], folders: [], activeRelpath: null, buffer: null }),
    applyExternalChange: (doc) => set((state) => externalChangeState(state, doc)),
    applyRemoval: (relpath) => set((state) => removalState(state, relpath)),
    applyMoves: (moves) => set((state) => movesState(state, moves)),
    activeDoc: () => {
      const { docs, activeRelpath } = get();
      return docs.find((doc) => doc.relpath === activeRelpath) ?? null;
    },
    isDirty: () => bufferIsDirty(get()),
  }));
}

export type DocsStoreApi = ReturnType<typeof createDocsStore>;

/** The documents of the open workspace: one store per window. */
export const useDocsStore: DocsStoreApi = createDocsStore();
