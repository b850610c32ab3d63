// A small workspace left alone: the web process's memory is read once the workspace is open and
// then every minute while nothing is done, to catch timers and polls whose work piles up.
//
//   node bench/idle.mjs     BENCH_IDLE_MINUTES=5 (the readings after the first), BENCH_NOTES=10
// The first reading is a minute after the listing, once the loads the window defers until it is
// left alone (the token encoder, the fonts) are in. The page is collected before each reading
// through its inspector, so garbage not yet collected does not count; WebKit's split of the
// memory (the JavaScript heap and the rest) goes with it.
import { mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sleep, startXvfb, watchLoad } from "./lib/common.mjs";
import { ensureSession } from "./lib/inject.mjs";
import { generateSmallWorkspace } from "./lib/notes-workspace.mjs";
import { memoryCategories, showCategories, startWithWorkspace, webProcessPss } from "./lib/page-inspector.mjs";
import { APP } from "../tests/e2e/lib/app.mjs";

ensureSession();
const MINUTES = Number(process.env.BENCH_IDLE_MINUTES ?? 5);
const NOTES = Number(process.env.BENCH_NOTES ?? 10);
process.env.GTK_A11Y = "none";
process.env.NO_AT_BRIDGE = "1";
const load = watchLoad();
const mb = (b) => (b / 1e6).toFixed(0);

const work = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-idle-")));
const ws = join(work, "notes");
generateSmallWorkspace({ root: ws, count: NOTES });
const x = await startXvfb();
process.env.DISPLAY = x.display;
const app = await startWithWorkspace({ app: APP, work, ws, count: NOTES });
const { page, tag } = app;
const readings = [];
try {
  const listed = webProcessPss(tag);
  console.log(`listed: Pss ${mb(listed)} MB`);
  for (let minute = 0; minute <= MINUTES; minute++) {
    await sleep(60_000 - 2500);
    await page.gc();
    await sleep(1000);
    const pss = webProcessPss(tag);
    readings.push(pss);
    console.log(`minute ${minute}: Pss ${mb(pss)} MB (${showCategories(await memoryCategories(page))})`);
  }
} finally {
  await app.stop();
  x.stop();
  rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
load.report();
console.log(`idle-memory: ratio=${(readings.at(-1) / readings[0]).toFixed(2)} goal<=1.05 (Pss ${readings.map(mb).join(" -> ")} MB over ${MINUTES} min left alone)`);
