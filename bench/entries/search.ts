// The palette's document search in the page: the service with its index in the app's own
// Web Worker, on a generated workspace. What counts is the page's thread: sending a query,
// and from the answer's arrival to the hits and the six snippets the palette shows.
import { genWorkspace } from "../../documents/testing/genWorkspace";
import { createSearchService, workerSearchPort, type SearchPort } from "../../documents/search/searchService";
import { appScriptUrl } from "./appScripts";

const now = () => performance.now();

export async function searchCase(size: number, perKind: number) {
  const url = await appScriptUrl("searchWorker");
  let arrived = 0;
  const timed = (): SearchPort => {
    const inner = workerSearchPort(url);
    if (!inner) throw new Error("no Web Worker in this page");
    return {
      runsIn: inner.runsIn,
      post: (message) => inner.post(message),
      listen: (receive, fail) =>
        inner.listen((message) => {
          arrived = now();
          receive(message);
        }, fail),
    };
  };
  const docs = genWorkspace({ seed: 17, docs: size });
  const service = createSearchService(timed);
  let t = now();
  service.reindex(docs);
  const reindexCallMs = now() - t;
  await service.whenIndexed();
  const buildMs = now() - t;
  if (service.state().runsIn !== "worker") throw new Error("the index did not run in the worker");

  // An autosave: one document's text changed.
  const edited = [...docs];
  const at = Math.floor(size / 2);
  edited[at] = { ...docs[at], raw: docs[at].raw + "\nAnother line of notes.\n" };
  t = now();
  service.reindex(edited);
  const editCallMs = now() - t;
  await service.whenIndexed();
  const editMs = now() - t;

  const words = docs.slice(0, 50).flatMap((d) => d.raw.split(/\W+/).filter((w) => w.length > 4).slice(0, 4));
  const pickWords = (f: (w: string, i: number) => string) => words.slice(0, perKind).map(f);
  const kinds: Record<string, string[]> = {
    prefix: pickWords((w) => w.slice(0, 3)),
    "one word": pickWords((w) => w),
    "two words": pickWords((w, i) => `${w} ${words[(i * 7 + 3) % words.length]}`),
    fuzzy: pickWords((w) => w.slice(0, -1) + (w.endsWith("a") ? "e" : "a")),
  };
  const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
  const result: Record<string, { mainP95: number; totalP95: number; hits: number }> = {};
  for (const [kind, queries] of Object.entries(kinds)) {
    const main: number[] = [];
    const total: number[] = [];
    let hits = 0;
    for (const q of queries) {
      const t0 = now();
      const pending = service.query(q, edited, { limit: 18 });
      const sent = now() - t0;
      const list = await pending;
      list.slice(0, 6).forEach((h) => h.snippet);
      const t3 = now();
      main.push(sent + (t3 - arrived));
      total.push(t3 - t0);
      hits += list.length;
    }
    result[kind] = { mainP95: p95(main), totalP95: p95(total), hits: hits / queries.length };
  }
  return { size, reindexCallMs, buildMs, editCallMs, editMs, result };
}
