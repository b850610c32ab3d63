// Token counting in the real webview: 200,000 tokens of unseen markdown through the app's
// counter, against the o200k split regex alone and the reference encoder's WebAssembly port.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { startXvfb, watchLoad } from "./lib/common.mjs";
import { ROOT, bundleEntry, ensureSession, injectBundle } from "./lib/inject.mjs";

ensureSession();
const load = watchLoad();
const wasm = readFileSync(join(ROOT, "node_modules/tiktoken/tiktoken_bg.wasm")).toString("base64");
let code = await bundleEntry("bench/entries/tokens.ts");
code = `var __TIKTOKEN_WASM_BASE64__ = ${JSON.stringify(wasm)};\n${code}`;

const x = await startXvfb();
process.env.DISPLAY = x.display;
const { startApp } = await import("../tests/e2e/lib/app.mjs");
const app = await startApp();
let r;
try {
  await injectBundle(app.browser, code);
  await app.browser.setTimeout({ script: 600000 });
  r = await app.browser.executeAsync((done) => {
    window.__bench.run(5).then(done, (e) => done({ failure: String(e && e.stack ? e.stack : e) }));
  });
} finally {
  await app.stop();
  x.stop();
}
if (r.failure) throw new Error(r.failure);
const mb = (ms) => (r.chars / 1e6 / (ms / 1000)).toFixed(1);
console.log(`text: ${r.chars} chars, ${r.tokens} tokens`);
console.log(`counter: ${r.countMs.toFixed(1)} ms (${mb(r.countMs)} MB/s)`);
console.log(`split regex alone: ${r.splitMs.toFixed(1)} ms (${mb(r.splitMs)} MB/s)`);
console.log(`wasm reference encoder: ${r.tiktokenMs.toFixed(1)} ms (${mb(r.tiktokenMs)} MB/s)`);
console.log(`counter ahead of the wasm encoder: ${r.countMs < r.tiktokenMs ? "yes" : "no"}`);
console.log(`stats over 500 documents: ${r.statsMs.toFixed(1)} ms; one count of the joined text: ${r.joinedMs.toFixed(1)} ms; ratio=${(r.statsMs / r.joinedMs).toFixed(2)} goal<=4`);
load.report();
console.log(`tokens: ratio=${(r.countMs / r.splitMs).toFixed(2)} goal<=2.5`);
