// Document loading on generated workspaces of 1,000, 5,000 and 20,000 documents (nested folders,
// about 5 KB and 10 wikilinks each): the app's docs service in the real window lists and parses
// them, against `cat` of the same files in the same run. The listing is also split into its
// parts (the folder walk alone and the parsing of texts already in memory; the rest is the file
// reads), with the same reads 16 at a time beside it, so a miss says where the time goes. Then a burst of 1,000 files changed on disk:
// how many docs store updates the live reload makes per watcher report.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync, appendFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { median, useVirtualDisplay, watchLoad } from "./lib/common.mjs";
import { bundleEntry, ensureSession, injectBundle } from "./lib/inject.mjs";

ensureSession();
const load = watchLoad();
const sizes = (process.env.BENCH_SIZES ?? "1000,5000,20000").split(",").map(Number);
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const BURST = 1000;
const DOCS_PER_FOLDER = 50;

const WORDS = "context budget release plan sketch draft token review module service design index archive".split(" ");

function docText(i, size, random) {
  const links = Array.from({ length: 10 }, () => `[[doc-${Math.floor(random() * size)}]]`);
  const lines = [`---`, `type: ${["notes", "plans", "arch", "adr", "rules"][i % 5]}`, `title: Document ${i}`, `---`, `# Document ${i}`, ""];
  let length = lines.join("\n").length;
  let link = 0;
  while (length < 5000) {
    const words = Array.from({ length: 14 }, () => WORDS[Math.floor(random() * WORDS.length)]);
    if (link < links.length) words.push(links[link++]);
    const line = words.join(" ") + ".";
    lines.push(line);
    length += line.length + 1;
  }
  return lines.join("\n") + "\n";
}

/** Writes the workspace; returns its folder, the relpaths and the byte count. */
function generate(root, size) {
  let seed = size;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const ws = join(root, `ws-${size}`);
  const relpaths = [];
  let bytes = 0;
  for (let i = 0; i < size; i++) {
    const leaf = Math.floor(i / DOCS_PER_FOLDER);
    const folder = `group-${leaf % 10}/set-${Math.floor(leaf / 10) % 10}/leaf-${leaf}`;
    if (i % DOCS_PER_FOLDER === 0) mkdirSync(join(ws, folder), { recursive: true });
    const relpath = `${folder}/doc-${i}.md`;
    const text = docText(i, size, random);
    writeFileSync(join(ws, relpath), text);
    relpaths.push(relpath);
    bytes += Buffer.byteLength(text);
  }
  return { ws, relpaths, bytes };
}

const nowMs = () => Number(process.hrtime.bigint()) / 1e6;

/** `cat` of every file, in chunks that keep each argument list well under the system's limit. */
function catAll({ ws, relpaths, bytes }) {
  const start = nowMs();
  let read = 0;
  for (let i = 0; i < relpaths.length; i += 4000) {
    const r = spawnSync("cat", relpaths.slice(i, i + 4000), { cwd: ws, maxBuffer: 1 << 30 });
    if (r.status !== 0) throw new Error(`cat failed: ${r.stderr}`);
    read += r.stdout.length;
  }
  if (read !== bytes) throw new Error("cat did not read every file");
  return nowMs() - start;
}

const code = await bundleEntry("bench/entries/documents.ts");
const x = await useVirtualDisplay();
const { startApp } = await import("../tests/e2e/lib/app.mjs");

const root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-docs-")));
const app = await startApp();
const call = async (fn, ...args) => {
  const r = await app.browser.executeAsync(
    (name, a, done) => {
      Promise.resolve()
        .then(() => window.__bench[name](...a))
        .then(done, (e) => done({ failure: String(e && e.stack ? e.stack : e) }));
    },
    fn,
    args,
  );
  if (r && r.failure) throw new Error(r.failure);
  return r;
};
const round = (ms) => Math.round(ms);
const results = {};
let burst;
try {
  await injectBundle(app.browser, code);
  await app.browser.setTimeout({ script: 3_600_000 });
  for (const size of sizes) {
    const w = generate(root, size);
    catAll(w);
    const warm = await call("listDocs", w.ws, 1); // grants the folder and warms both sides
    if (warm.count !== size) throw new Error(`listed ${warm.count} of ${size} documents`);
    const cat = [];
    const list = [];
    for (let i = 0; i < RUNS; i++) {
      cat.push(catAll(w));
      list.push(...(await call("listDocs", w.ws, 1)).times);
    }
    const paths = w.relpaths.map((r) => join(w.ws, r));
    const par = (await call("readFiles", paths, 16)).ms;
    const parse = (await call("parse", w.ws)).ms;
    const walk = (await call("listFolders", w.ws)).ms;
    const per = (ms) => `${((ms * 1000) / size).toFixed(0)} us a file`;
    console.log(`documents ${size}: ${w.bytes} bytes`);
    console.log(`  cat ms: ${cat.map(round).join(" ")} (median ${round(median(cat))})`);
    console.log(`  listDocs ms: ${list.map(round).join(" ")} (median ${round(median(list))}, ${per(median(list))})`);
    const reads = median(list) - walk - parse;
    console.log(`  parts of a listing: folder walk ${round(walk)} ms, parsing in memory ${round(parse)} ms, file reads the rest (${round(reads)} ms, ${per(reads)}); the same reads 16 in flight ${round(par)} ms`);
    results[size] = { cat: median(cat), list: median(list) };
  }

  // The burst: every file of a 1,000-document workspace changed at once from outside.
  const w = generate(root, BURST);
  await call("listDocs", w.ws, 1);
  await call("openForBurst", w.ws);
  const marker = `burst-${Date.now()}`;
  const start = nowMs();
  for (const r of w.relpaths) appendFileSync(join(w.ws, r), `\n${marker}\n`);
  const wroteMs = nowMs() - start;
  const deadline = Date.now() + 120_000;
  let state;
  for (;;) {
    state = await call("burstState", marker);
    if (state.changed === BURST || Date.now() > deadline) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  const settledMs = nowMs() - start;
  await new Promise((r) => setTimeout(r, 1000)); // later reports would still count
  state = await call("burstState", marker);
  console.log(
    `watch burst ${BURST}: written in ${round(wroteMs)} ms, settled in ${round(settledMs)} ms; ${state.reports} watcher report(s) with ${state.reportedPaths} paths; ${state.updates} docs store updates; ${state.changed} documents changed`,
  );
  burst = state;
} finally {
  await app.stop();
  x.stop();
  rmSync(root, { recursive: true, force: true });
}

load.report();
if (burst) console.log(`documents-watch-burst-${BURST}: ratio=${(burst.updates / Math.max(1, burst.reports)).toFixed(1)} goal<=1`);
const r5 = results[5000];
if (r5) console.log(`documents-list-5000: ratio=${(r5.list / r5.cat).toFixed(2)} goal<=3`);
