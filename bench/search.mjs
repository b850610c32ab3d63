// The palette's document search at 5,000 generated documents, in the real webview with the
// index in the app's Web Worker: the page's own time per query (sending it; taking the answer,
// the hits and the six snippets shown) against a frame's 16 ms, with the full round trip and the
// index build beside it.
import { watchLoad } from "./lib/common.mjs";
import { ensureSession, runEntryInApp } from "./lib/inject.mjs";

ensureSession();
const load = watchLoad();
const size = Number(process.env.BENCH_SIZE ?? 5000);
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
