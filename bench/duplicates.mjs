// Duplicate passages at 5,000 generated documents in the real webview: the finder in the app's
// Web Worker against splitting the same texts into blocks and shingles, and how long the page's
// thread was held at most while it worked.
import { watchLoad } from "./lib/common.mjs";
import { ensureSession, runEntryInApp } from "./lib/inject.mjs";

ensureSession();
const load = watchLoad();
const size = Number(process.env.BENCH_SIZE ?? 5000);
const out = await runEntryInApp("bench/entries/duplicates.ts", "duplicatesCase", [size], 900_000);
console.log(`duplicates ${out.size}: split into blocks and ${out.shingles} shingles ${out.splitMs.toFixed(0)} ms`);
console.log(
  `duplicates ${out.size}: split as the finder splits (blocks, shingles as hashed word runs) ${out.ownSplitMs.toFixed(0)} ms; ` +
    `finder / that split ${(out.findMs / out.ownSplitMs).toFixed(2)}`,
);
console.log(
  `duplicates ${out.size}: finder ${out.findMs.toFixed(0)} ms in the worker (${out.groups} groups, ${out.progressUpdates} progress updates), ` +
    `again over the same texts ${out.againMs.toFixed(0)} ms; the page's thread held at most ${out.longestMs.toFixed(0)} ms`,
);
load.report();
console.log(`duplicates-${out.size}: ratio=${(out.findMs / out.splitMs).toFixed(2)} goal<=3`);
