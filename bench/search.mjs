// The palette's document search at 5,000 generated documents, in the real webview with the
// index in the app's Web Worker: the page's own time per query (sending it; taking the answer,
// the hits and the six snippets shown) against a frame's 16 ms, with the full round trip and the
// index build beside it.
//
// Beside it, on the generated multilingual notes folder at each size of BENCH_NOTES (a comma
// list, "6000,20000" by default; 0 leaves these out): the index and MiniSearch side by side in
// node, fed the same entries through the worker's own code (heap, build time, query p50/p95),
// and the recall of words taken from the middle of the generator's real sentences, per
// script; then, at the first size, the app's own search worker with that folder open, timed
// inside the worker through the page's inspector (BENCH_APP=0 leaves it out).
//
// Result lines, last: search-prefix-5000 (the page's p95 against a frame), search-recall (the
// lowest script's recall), search-engine (the index's heap over the library's, the worst size).
import { mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync, mkdirSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { build } from "vite";
import { startXvfb, watchLoad } from "./lib/common.mjs";
import { ensureSession, ROOT, runEntryInApp } from "./lib/inject.mjs";
import { bankSentences, generateNotesWorkspace } from "./lib/notes-workspace.mjs";
import { startProfiledApp, workerChannel } from "./lib/page-inspector.mjs";
import { APP } from "../tests/e2e/lib/app.mjs";

ensureSession();
const load = watchLoad();
const size = Number(process.env.BENCH_SIZE ?? 5000);
const SIZES = (process.env.BENCH_NOTES ?? "6000,20000").split(",").map(Number).filter((n) => n > 0);
const APP_WORKER = process.env.BENCH_APP !== "0";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];
const line = (what, times) =>
  `${what}: p50 ${quantile(times, 0.5).toFixed(2)} ms, p95 ${quantile(times, 0.95).toFixed(2)} ms, max ${Math.max(...times).toFixed(2)} ms (${times.length} queries)`;

/** Queries of each kind from the notes' titles, in eight scripts. */
function notesQueries(notes) {
  const words = [];
  for (const lang of ["en", "ru", "zh-cn", "ja", "th", "km", "ar", "hi", "ko"]) {
    for (const note of notes.filter((n) => n.lang === lang).slice(0, 6)) words.push([...note.title.split(/\s+/)[0]].slice(0, 12).join(""));
  }
  return {
    prefix: words.map((w) => [...w].slice(0, 3).join("")),
    "one word": words,
    fuzzy: words.map((w) => w.slice(0, -1) + (w.endsWith("a") ? "e" : "a")),
    "two words": words.map((w, i) => `${w} ${words[(i * 7 + 3) % words.length]}`),
  };
}

let bundled = null;
/** The bench entry built for node once: the index as its worker holds it, and the library beside it. */
async function entry(work) {
  if (bundled) return bundled;
  const out = await build({
    configFile: false,
    root: ROOT,
    logLevel: "error",
    build: { write: false, minify: false, target: "es2022", lib: { entry: join(ROOT, "bench/entries/searchNotes.ts"), formats: ["es"], fileName: () => "notes.js" } },
  });
  const file = join(work, "notes-index.mjs");
  writeFileSync(file, (Array.isArray(out) ? out : [out])[0].output[0].code);
  return (bundled = await import(file));
}

setFlagsFromString("--expose-gc");
const gc = runInNewContext("gc");

/** Builds an index with `make`, reads what it holds once built (the texts stay read throughout), and times its queries. */
async function measured(label, ws, kinds, make) {
  gc();
  const before = process.memoryUsage();
  const index = await make();
  gc();
  const after = process.memoryUsage();
  const heap = after.heapUsed - before.heapUsed + after.arrayBuffers - before.arrayBuffers;
  console.log(`search notes ${index.documents}, ${label}: built in ${index.buildMs.toFixed(0)} ms, holds ${(heap / 1e6).toFixed(1)} MB (${(heap / ws.bytes).toFixed(2)} bytes a byte of text)`);
  for (const [kind, queries] of Object.entries(kinds)) {
    queries.forEach((q) => index.time(q, 1));
    console.log(line(`search notes ${index.documents}, ${label}, ${kind}`, queries.map((q) => index.time(q))));
  }
  return { index, heap };
}

/**
 * The words of the generator's sentences that stand after the first, of two characters or
 * more, each with up to three notes of its language that hold the sentence: a word found is
 * one whose notes are all among the hits of the word as a query.
 */
function recallCases(files) {
  const cases = [];
  for (const sentence of bankSentences()) {
    const notes = files.filter((f) => f.relpath.startsWith(sentence.lang + "/") && f.raw.includes(sentence.text)).slice(0, 3).map((f) => f.relpath);
    if (notes.length === 0) continue;
    for (const word of sentence.words.slice(1)) if ([...word].length >= 2) cases.push({ script: sentence.script, lang: sentence.lang, word, notes });
  }
  return cases;
}

/** Recall by language: the share of cases whose notes are all found. */
function recall(cases, hits) {
  const by = new Map();
  for (const c of cases) {
    const found = new Set(hits(c.word));
    const r = by.get(c.lang) ?? by.set(c.lang, { found: 0, all: 0, missed: [] }).get(c.lang);
    r.all += 1;
    if (c.notes.every((n) => found.has(n))) r.found += 1;
    else if (r.missed.length < 4) r.missed.push(c.word);
  }
  return by;
}

function printRecall(label, by) {
  const parts = [...by].map(([lang, r]) => `${lang} ${(r.found / r.all).toFixed(2)}`);
  console.log(`search recall of mid-sentence words, ${label}: ${parts.join(", ")}`);
  const missed = [...by].filter(([, r]) => r.missed.length > 0).map(([lang, r]) => `${lang} ${r.missed.join(" ")}`);
  if (missed.length > 0) console.log(`  missed, for example: ${missed.join("; ")}`);
  return Math.min(...[...by.values()].map((r) => r.found / r.all));
}

/** The index and the library over one generated folder; returns the heap ratio and the lowest recall. */
async function inNode(ws, kinds, first) {
  const { buildNotesIndex, buildLibraryIndex } = await entry(ws.work);
  const files = ws.notes.map((n) => ({ relpath: n.path, raw: readFileSync(join(ws.root, n.path), "utf8") }));
  const cases = recallCases(files);
  let engine = await measured("the index", ws, kinds, () => buildNotesIndex(files));
  const lowest = printRecall(`the index (${cases.length} words)`, recall(cases, engine.index.hits));
  const engineHeap = engine.heap;
  engine = null;
  let library = await measured("MiniSearch with the same tokeniser", ws, kinds, () => buildLibraryIndex(files, "ours"));
  const libraryHeap = library.heap;
  library = null;
  if (first) {
    // The library's own tokeniser, as the palette searched before; recall is a matter of each note's own terms.
    const bank = new Set(cases.flatMap((c) => c.notes));
    const before = buildLibraryIndex(files.filter((f) => bank.has(f.relpath)), "library");
    printRecall("MiniSearch with its own tokeniser", recall(cases, before.hits));
  }
  console.log(`search notes ${ws.count}: the index holds ${(engineHeap / libraryHeap).toFixed(3)} of the library's heap`);
  return { heapRatio: engineHeap / libraryHeap, lowest };
}

/** The app with the notes folder open, once the search worker has indexed it and gone quiet; the worker timed from inside. */
async function inAppWorker(ws, kinds) {
  const NOTES = ws.count;
  const home = join(ws.work, "home");
  mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
  writeFileSync(
    join(home, "config", "com.vantrel.app", "settings.json"),
    JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [{ path: ws.root, name: "notes", lastOpenedAt: Date.now() }], lastPath: null }, version: 0 }) }),
  );
  const x = await startXvfb();
  process.env.DISPLAY = x.display;
  const app = await startProfiledApp({ app: APP, home, env: { GTK_A11Y: "none", NO_AT_BRIDGE: "1" }, keys: async () => undefined });
  const { page, browser } = app;
  try {
    await browser.waitUntil(() => browser.execute(() => document.querySelectorAll(".proj-card").length === 1), { timeout: 30000 });
    const t0 = Date.now();
    await browser.execute(() => document.querySelector(".proj-card")?.click());
    const global = join(ws.root, ".vantrel", "global.json");
    await browser.waitUntil(() => {
      try {
        return statSync(global).mtimeMs >= t0 - 1000;
      } catch {
        return false;
      }
    }, { timeout: 300_000, timeoutMsg: "the workspace did not load" });
    await browser.execute(() => document.querySelector(".search-trigger")?.click());
    await browser.waitUntil(() => browser.execute(() => document.querySelector(".pal-list")?.getAttribute("data-index") === "ready"), {
      timeout: 300_000,
      timeoutMsg: "the search index was not built",
    });
    const builtMs = Date.now() - t0;

    const { workers, send } = await workerChannel(page);
    const evaluate = (workerId, expression) => send(workerId, "Runtime.evaluate", { expression, returnByValue: true });
    // Each query as the page sends it, straight to the worker's handler; its answer goes to a
    // page that asked nothing. Timed five times over: the worker's clock counts whole milliseconds.
    const timing = (queries) => `(() => {
      if (self.name !== "search") return null;
      return ${JSON.stringify(queries)}.map((text) => {
        const t = performance.now();
        for (let k = 0; k < 5; k++) self.onmessage({ data: { kind: "query", id: -1, text, limit: 18 } });
        return (performance.now() - t) / 5;
      });
    })()`;
    let found = false;
    for (const w of workers) {
      // A first round lets the engine compile the walk, and the index finish an idle merge.
      if ((await evaluate(w.workerId, timing(kinds.prefix))).result.value === null) continue;
      found = true;
      await sleep(1000);
      console.log(`search notes ${NOTES} in the app's worker: palette ready ${builtMs} ms after the open`);
      // What the word segmenter costs in this engine, on Chinese and Thai sentences as the index meets them, one run at a time.
      const segmenting = (await evaluate(w.workerId, `(() => {
        if (typeof Intl.Segmenter !== "function") return null;
        const words = new Intl.Segmenter("und", { granularity: "word" });
        return [${JSON.stringify("使用命令面板打开设置")}, ${JSON.stringify("คุณสามารถเปิดการตั้งค่าได้")}].map((sentence) => {
          const t = performance.now();
          let n = 0;
          for (let k = 0; k < 20000; k++) for (const _ of words.segment(sentence)) n++;
          return [sentence.length * 20000, n, performance.now() - t];
        });
      })()`)).result.value;
      if (segmenting === null) console.log("search notes: the app's worker has no Intl.Segmenter");
      else for (const [chars, n, ms] of segmenting) console.log(`search segmenter in the app's worker: ${chars} characters into ${n} words in ${ms.toFixed(0)} ms (${(chars / ms / 1000).toFixed(1)} M characters a second)`);
      for (const [kind, queries] of Object.entries(kinds)) {
        const times = (await evaluate(w.workerId, timing(queries))).result.value;
        console.log(line(`search notes ${NOTES} in the app's worker, ${kind}`, times));
      }
    }
    if (!found) console.log("search notes: the app's search worker was not found");
  } finally {
    await app.stop();
    x.stop();
  }
}

let heapRatio = 0;
let lowestRecall = Infinity;
for (const [k, count] of SIZES.entries()) {
  const work = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-search-")));
  try {
    const generated = generateNotesWorkspace({ root: join(work, "notes"), count, seed: 1 });
    const ws = { ...generated, work };
    console.log(`search notes: ${count} notes, ${(generated.bytes / 1e6).toFixed(1)} MB of text`);
    const kinds = notesQueries(generated.notes);
    const figures = await inNode(ws, kinds, k === 0);
    heapRatio = Math.max(heapRatio, figures.heapRatio);
    lowestRecall = Math.min(lowestRecall, figures.lowest);
    if (k === 0 && APP_WORKER) await inAppWorker(ws, kinds);
  } finally {
    rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

const out = await runEntryInApp("bench/entries/search.ts", "searchCase", [size, 100], 600_000);
console.log(
  `search ${out.size}: first index ${out.buildMs.toFixed(0)} ms in the worker (${out.reindexCallMs.toFixed(1)} ms on the page's thread), ` +
    `one edit ${out.editMs.toFixed(1)} ms (${out.editCallMs.toFixed(2)} ms on the page's thread)`,
);
for (const [kind, r] of Object.entries(out.result)) {
  console.log(`search ${out.size} ${kind}: page's thread p95 ${r.mainP95.toFixed(2)} ms, round trip p95 ${r.totalP95.toFixed(2)} ms, ${r.hits.toFixed(0)} hits a query`);
}
load.report();
const goal = 16;
console.log(`search-prefix-${out.size}: ratio=${(out.result.prefix.mainP95 / goal).toFixed(2)} goal<=1`);
if (SIZES.length > 0) {
  console.log(`search-recall: ratio=${lowestRecall.toFixed(3)} goal>=0.95`);
  console.log(`search-engine: ratio=${heapRatio.toFixed(3)} goal<=0.3`);
}
