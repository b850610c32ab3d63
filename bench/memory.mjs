// Where the web process's memory goes once a big workspace is open and the app has truly gone
// idle: the search worker may still be indexing when the shell lists every document, so the
// share of memory is followed until it stops moving. The app is driven through the page's
// inspector (no WebDriver), so the page and the search worker can both be collected and
// snapshotted; the snapshots' biggest holders are printed (bench/lib/heap-retainers.mjs).
//
//   node bench/memory.mjs     BENCH_NOTES=6000; BENCH_SNAPSHOTS=<folder> keeps the snapshots
import { mkdirSync, mkdtempSync, realpathSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startXvfb, watchLoad } from "./lib/common.mjs";
import { ensureSession } from "./lib/inject.mjs";
import { printHeap } from "./lib/heap-retainers.mjs";
import { generateNotesWorkspace } from "./lib/notes-workspace.mjs";
import { memoryCategories as categories, showCategories, startProfiledApp, webProcessPss, workerChannel } from "./lib/page-inspector.mjs";
import { APP } from "../tests/e2e/lib/app.mjs";

ensureSession();
const NOTES = Number(process.env.BENCH_NOTES ?? 6000);
const KEEP = process.env.BENCH_SNAPSHOTS ?? null;
process.env.GTK_A11Y = "none";
process.env.NO_AT_BRIDGE = "1";
const load = watchLoad();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const mb = (b) => (b / 1e6).toFixed(0);

const work = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-memory-")));
const ws = join(work, "notes");
const generated = generateNotesWorkspace({ root: ws, count: NOTES, seed: 1 });
console.log(`workspace: ${NOTES} notes, ${(generated.bytes / 1e6).toFixed(1)} MB`);
const home = join(work, "home");
mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
writeFileSync(
  join(home, "config", "com.vantrel.app", "settings.json"),
  JSON.stringify({
    "vantrel-workspace": JSON.stringify({ state: { recents: [{ path: ws, name: "notes", lastOpenedAt: Date.now() }], lastPath: null }, version: 0 }),
  }),
);

const x = await startXvfb();
process.env.DISPLAY = x.display;
const app = await startProfiledApp({ app: APP, home, keys: async () => undefined });
const { page, tag, browser } = app;
let result = null;
try {
  await browser.waitUntil(() => browser.execute(() => document.querySelectorAll(".proj-card").length === 1), { timeout: 30000 });
  await page.gc();
  await sleep(1500);
  const empty = webProcessPss(tag);
  console.log(`no workspace: Pss ${mb(empty)} MB (${showCategories(await categories(page))})`);

  const t0 = Date.now();
  await browser.execute(() => document.querySelector(".proj-card")?.click());
  const global = join(ws, ".vantrel", "global.json");
  await browser.waitUntil(
    async () => {
      try {
        if (statSync(global).mtimeMs < t0 - 1000) return false;
      } catch {
        return false;
      }
      return browser.execute((want) => {
        document.querySelector('.app-rail [aria-label="Build"]')?.click();
        const head = [...document.querySelectorAll(".library .lib-head")].find((h) => h.textContent?.includes("Documents"));
        return head?.querySelector(".count")?.textContent === want;
      }, String(NOTES));
    },
    { timeout: 300_000, timeoutMsg: "the library did not list every document" },
  );
  const listed = webProcessPss(tag);
  console.log(`listed after ${Date.now() - t0} ms: Pss ${mb(listed)} MB`);

  // Settled: five readings two seconds apart within 2% of each other (at most five minutes).
  const readings = [];
  while (Date.now() - t0 < 300_000) {
    await sleep(2000);
    readings.push(webProcessPss(tag));
    const last = readings.slice(-5);
    if (last.length === 5 && Math.max(...last) <= Math.min(...last) * 1.02) break;
  }
  console.log(`Pss every 2 s after the listing (MB): ${readings.map(mb).join(" ")}`);
  const worker = await workerChannel(page);
  await page.gc();
  for (const w of worker.workers) await worker.send(w.workerId, "Heap.gc").catch(() => undefined);
  await sleep(1500);
  const settled = webProcessPss(tag);
  console.log(`settled after ${Date.now() - t0} ms: Pss ${mb(settled)} MB (${showCategories(await categories(page))})`);
  result = (settled - empty) / generated.bytes;

  const pageSnapshot = await page.snapshot();
  printHeap("page", pageSnapshot, { top: 12 });
  if (KEEP) {
    mkdirSync(KEEP, { recursive: true });
    writeFileSync(join(KEEP, "page.json"), JSON.stringify(pageSnapshot));
  }
  for (const w of worker.workers) {
    const { snapshotData } = await worker.send(w.workerId, "Heap.snapshot");
    printHeap(`worker ${w.name || w.workerId}`, JSON.parse(snapshotData), { top: 12 });
    if (KEEP) writeFileSync(join(KEEP, `worker-${w.name || "unnamed"}.json`), snapshotData);
  }
} finally {
  await app.stop();
  x.stop();
  rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
load.report();
console.log(`memory-settled: ratio=${result.toFixed(2)} goal<=6`);
