// What each view of a session leaves behind once it is closed: the 6,000-note workspace is opened,
// then the views of the scale benchmark's session round (bench/lib/scale-session.mjs) are walked
// one at a time, and after each the page is collected and the web process's memory read, with
// WebKit's split of it (the JavaScript heap against the rest).
//
//   node bench/view-memory.mjs     BENCH_NOTES=6000 BENCH_ROUNDS=2 BENCH_VIEWS=duplicates,graph (all by default)
// BENCH_HEAP=1 also prints the biggest holders of the heaps after each view.
import { mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startXvfb, watchLoad } from "./lib/common.mjs";
import { ensureSession } from "./lib/inject.mjs";
import { generateNotesWorkspace } from "./lib/notes-workspace.mjs";
import { memoryCategories, showCategories, startWithWorkspace, webProcessAlive } from "./lib/page-inspector.mjs";
import { pageWait } from "./lib/scale-flows.mjs";
import { sessionSteps, settledPss } from "./lib/scale-session.mjs";
import { APP } from "../tests/e2e/lib/app.mjs";

ensureSession();
const NOTES = Number(process.env.BENCH_NOTES ?? 6000);
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 2);
const VIEWS = process.env.BENCH_VIEWS ? new Set(process.env.BENCH_VIEWS.split(",").map((s) => s.trim())) : null;
process.env.GTK_A11Y = "none";
process.env.NO_AT_BRIDGE = "1";
const load = watchLoad();
const mb = (b) => (b / 1e6).toFixed(0);

const work = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-views-")));
const ws = join(work, "notes");
const generated = generateNotesWorkspace({ root: ws, count: NOTES, seed: 1 });
const note = generated.notes.find((n) => n.bytes >= 60_000 && n.bytes <= 80_000 && n.lang === "en") ?? generated.notes[0];
const x = await startXvfb();
process.env.DISPLAY = x.display;
const app = await startWithWorkspace({ app: APP, work, ws, count: NOTES });
const { page, tag, browser } = app;
const rows = [];
try {
  const reading = async (label) => {
    if (!webProcessAlive(tag)) throw new Error(`the web process ended (${label})`);
    const pss = await settledPss(page, tag, 120_000);
    const c = await memoryCategories(page);
    rows.push({ label, pss, js: c.javascript ?? 0 });
    console.log(`${label}: Pss ${mb(pss)} MB (${showCategories(c)})`);
  };
  await reading("loaded");
  for (let round = 1; round <= ROUNDS; round++) {
    for (const step of sessionSteps) {
      if (VIEWS && !VIEWS.has(step.name)) continue;
      const t0 = Date.now();
      await step.run(browser, pageWait, { relpath: note.path });
      console.log(`round ${round} ${step.name}: ${((Date.now() - t0) / 1000).toFixed(0)} s`);
      await reading(`round ${round} after ${step.name}`);
    }
  }
} finally {
  await app.stop();
  x.stop();
  rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
load.report();
const first = rows[0];
for (const r of rows.slice(1)) console.log(`  ${r.label.padEnd(34)} Pss ${mb(r.pss - first.pss).padStart(5)} MB, JavaScript heap ${mb(r.js - first.js).padStart(5)} MB against loaded`);
