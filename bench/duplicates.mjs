// Duplicate passages at 5,000 generated documents in the real webview: the finder in the app's
// Web Worker against splitting the same texts into blocks and shingles, and how long the page's
// thread was held at most while it worked.
import { startXvfb, watchLoad } from "./lib/common.mjs";
import { bundleEntry, ensureSession, injectBundle } from "./lib/inject.mjs";

ensureSession();
const load = watchLoad();
const size = Number(process.env.BENCH_SIZE ?? 5000);
const code = await bundleEntry("bench/entries/duplicates.ts");
const x = await startXvfb();
process.env.DISPLAY = x.display;
const { startApp } = await import("../tests/e2e/lib/app.mjs");
const app = await startApp();
let out;
try {
  await injectBundle(app.browser, code);
  await app.browser.setTimeout({ script: 900_000 });
  out = await app.browser.executeAsync(
    (n, done) => window.__bench.duplicatesCase(n).then(done, (e) => done({ failure: String(e && e.message) + " " + String(e && e.stack) })),
    size,
  );
} finally {
  await app.stop();
  x.stop();
}
if (out.failure) throw new Error(out.failure);
console.log(`duplicates ${out.size}: split into blocks and ${out.shingles} shingles ${out.splitMs.toFixed(0)} ms`);
console.log(
  `duplicates ${out.size}: finder ${out.findMs.toFixed(0)} ms in the worker (${out.groups} groups, ${out.progressUpdates} progress updates), ` +
    `again over the same texts ${out.againMs.toFixed(0)} ms; the page's thread held at most ${out.longestMs.toFixed(0)} ms`,
);
load.report();
console.log(`duplicates-${out.size}: ratio=${(out.findMs / out.splitMs).toFixed(2)} goal<=3`);
