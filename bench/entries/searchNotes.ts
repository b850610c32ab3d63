// The search index as its worker holds it, driven directly: fed a workspace's notes in
// updates as the page sends them, then asked queries one at a time. Bundled for node, where
// the index's own heap can be read beside the time it takes to answer; the library is fed
// the same entries beside it, once with the index's tokeniser and once with its own.
import MiniSearch from "minisearch";
import { buildDoc } from "../../documents/model/doc";
import { createSearchHost, entryOf, type FromSearchHost, type IndexedDoc } from "../../documents/search/searchHost";
import { createPlainSearchIndex, type SearchEntry } from "../../documents/search/searchIndex";

const UPDATE_CHARS = 1 << 20;

function indexedDocs(files: readonly { relpath: string; raw: string }[]): IndexedDoc[] {
  return files.map((file) => {
    const doc = buildDoc({ path: "/notes/" + file.relpath, relpath: file.relpath, raw: file.raw });
    return { id: doc.relpath, title: doc.title, raw: doc.raw };
  });
}

/** Indexes `files` (relpath and text) and resolves once every update is in and the index is idle. */
export async function buildNotesIndex(files: readonly { relpath: string; raw: string }[]) {
  let last = null as FromSearchHost | null;
  let settled: (() => void) | null = null;
  let lastSeq = 0;
  const host = createSearchHost(
    (message) => {
      last = message;
      if (message.kind === "indexed" && message.applied === lastSeq && message.pending === 0) settled?.();
    },
    (run) => setTimeout(run, 0),
  );
  const t0 = performance.now();
  let put: IndexedDoc[] = [];
  let chars = 0;
  const send = () => host.receive({ kind: "update", seq: ++lastSeq, drop: [], put });
  for (const doc of indexedDocs(files)) {
    put.push(doc);
    chars += doc.raw.length;
    if (chars >= UPDATE_CHARS) {
      send();
      put = [];
      chars = 0;
    }
  }
  if (put.length > 0) send();
  // The last report with nothing pending may come before an idle merge: wait for a quiet one.
  for (;;) {
    await new Promise<void>((resolve) => (settled = resolve));
    settled = null;
    await new Promise((resolve) => setTimeout(resolve, 50));
    const now = last as FromSearchHost | null;
    if (now?.kind === "indexed" && now.pending === 0) break;
  }
  const buildMs = performance.now() - t0;
  return {
    buildMs,
    documents: (last as FromSearchHost & { kind: "indexed" }).documents,
    /** Milliseconds to answer `text` (its first 18 hits), the mean of `repeat` runs. */
    time(text: string, repeat = 5): number {
      const t = performance.now();
      for (let k = 0; k < repeat; k++) host.receive({ kind: "query", id: k, text, limit: 18 });
      return (performance.now() - t) / repeat;
    },
    /** The ids of every hit of `text`. */
    hits(text: string): string[] {
      host.receive({ kind: "query", id: -1, text });
      return (last as FromSearchHost & { kind: "hits" }).ids;
    },
  };
}

/**
 * The library fed the same entries in one `addAll`: with the index's tokeniser (the form the
 * index answers like), or with the library's own, as the palette searched before.
 */
export function buildLibraryIndex(files: readonly { relpath: string; raw: string }[], tokeniser: "ours" | "library") {
  const entries: SearchEntry[] = indexedDocs(files).map(entryOf);
  const t0 = performance.now();
  let search: (text: string) => { id: string }[];
  if (tokeniser === "ours") {
    const index = createPlainSearchIndex();
    index.index(entries);
    search = (text) => index.query(text);
  } else {
    const index = new MiniSearch<SearchEntry>({ fields: ["text"] });
    index.addAll(entries);
    search = (text) => (text.trim() === "" ? [] : index.search(text, { prefix: true, fuzzy: 0.2 }).map((h) => ({ id: String(h.id) })));
  }
  const buildMs = performance.now() - t0;
  entries.length = 0;
  return {
    buildMs,
    documents: files.length,
    /** Milliseconds to answer `text` and take its first 18 hits, the mean of `repeat` runs. */
    time(text: string, repeat = 5): number {
      const t = performance.now();
      for (let k = 0; k < repeat; k++) search(text).slice(0, 18);
      return (performance.now() - t) / repeat;
    },
    hits: (text: string) => search(text).map((h) => h.id),
  };
}
