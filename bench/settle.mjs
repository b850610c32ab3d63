// The seconds after a big workspace opens, in the real window: keys typed while the workspace
// settles (search feed, links, duplicates caches) against keys typed once it is idle, and the
// longest main-thread task when a new document joins the list. The page is driven through its
// inspector and keys go through the X server (xdotool), so every key arrives.
//
//   node bench/settle.mjs        BENCH_NOTES=6000 BENCH_RUNS=1 BENCH_KEYS=30
//   BENCH_PROFILE=1 prints the hottest page functions of each step;
//   BENCH_PROFILE=<folder> also keeps the samples of each step there as JSON.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { median, p95, sleep, startXvfb, until, watchLoad } from "./lib/common.mjs";
import { ensureSession } from "./lib/inject.mjs";
import { generateNotesWorkspace } from "./lib/notes-workspace.mjs";
import { hotFunctions, keepSamples, processesWithTag, startProfiledApp } from "./lib/page-inspector.mjs";
import { pageProbes } from "./lib/page-probes.mjs";

ensureSession();
const NOTES = Number(process.env.BENCH_NOTES ?? 6000);
const ROUNDS = Number(process.env.BENCH_RUNS ?? 1);
const KEYS = Number(process.env.BENCH_KEYS ?? 30);
const PROFILE = !!process.env.BENCH_PROFILE;
const PROFILE_DIR = PROFILE && process.env.BENCH_PROFILE !== "1" ? process.env.BENCH_PROFILE : null;
if (PROFILE_DIR) mkdirSync(PROFILE_DIR, { recursive: true });
/** Keys count as typed "while settling" when sent within this long of the list being shown. */
const SETTLE_MS = 30_000;
/** How long the app is left alone before the idle keys. */
const IDLE_AFTER_MS = 60_000;
process.env.GTK_A11Y = "none";
process.env.NO_AT_BRIDGE = "1";
const load = watchLoad();

const work = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-settle-")));
const ws = join(work, "notes");
const generated = generateNotesWorkspace({ root: ws, count: NOTES, seed: 2 });
console.log(`workspace: ${NOTES} notes, ${(generated.bytes / 1e6).toFixed(1)} MB`);

const x = await startXvfb();
process.env.DISPLAY = x.display;
const { APP } = await import("../tests/e2e/lib/app.mjs");


const PROBES = pageProbes("__settle");

let tag = null;
function typeKey(key) {
  const pid = processesWithTag(tag, "vantrel")[0];
  const win = execFileSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid)], { encoding: "utf8" }).trim().split("\n").at(-1);
  execFileSync("xdotool", ["windowfocus", win], { stdio: "ignore" });
  execFileSync("xdotool", key.length === 1 ? ["type", key] : ["key", key], { stdio: "ignore" });
}

async function sampled(page, label, during) {
  if (!PROFILE) return during();
  const { result, samples } = await page.sample(during);
  const hot = hotFunctions(samples, 14);
  if (PROFILE_DIR) keepSamples(PROFILE_DIR, label, samples);
  console.log(`profile ${label}: ${hot.count} samples`);
  for (const [name, n] of hot.total) console.log(`  ${String(n).padStart(5)} ${name}`);
  console.log("  self:");
  for (const [name, n] of hot.self) console.log(`  ${String(n).padStart(5)} ${name}`);
  return result;
}

/** Keys typed one at a time into the open editor until `count` are in or `untilMs` (epoch) passes. */
async function typeKeys(page, count, untilMs = Infinity) {
  const letters = "qwertyuiopasdfghjklzxcvbnm";
  const before = await page.evaluate("window.__settle.keys.length");
  let sent = 0;
  while (sent < count && Date.now() < untilMs) {
    typeKey(letters[sent % letters.length]);
    sent += 1;
    await until(async () => (await page.evaluate("window.__settle.keys.length")) >= before + sent, "a key was not handled", 60_000);
  }
  return (await page.evaluate("window.__settle.keys")).slice(before);
}

const docCount = (page) =>
  page.evaluate(`(() => {
    const head = [...document.querySelectorAll(".library .lib-head")].find((h) => h.textContent.includes("Documents"));
    return head ? Number(head.querySelector(".count")?.textContent.replace(/,/g, "")) : -1;
  })()`);

/** Opens the first note the library draws in Source mode, the cursor at its end; resolves its relpath. */
async function openInSource(page) {
  await page.evaluate(`document.querySelector('.app-rail [aria-label="Build"]')?.click()`);
  // The first drawn note, so no time goes into scrolling the list while the workspace settles.
  const relpath = await until(
    () =>
      page.evaluate(`(() => {
        const row = document.querySelector('.library .file-row[data-relpath$=".md"]');
        if (!row) return null;
        row.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0, clientX: 1, clientY: 1 }));
        window.dispatchEvent(new PointerEvent("pointerup", { bubbles: true, button: 0, clientX: 1, clientY: 1 }));
        return row.dataset.relpath;
      })()`),
    "the library drew no note",
  );
  await until(() => page.evaluate(`!!document.querySelector('.editor[data-relpath="${relpath}"]')`), "the note did not open");
  await page.evaluate(`[...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes("Source"))?.click()`);
  await until(() => page.evaluate(`!!document.querySelector(".editor-scroll .cm-content")`), "no source editor");
  await page.evaluate(`(() => {
    const content = document.querySelector(".cm-content");
    content.focus();
    const sel = getSelection();
    sel.selectAllChildren(content);
    sel.collapseToEnd();
  })()`);
  return relpath;
}

const rounds = [];
let typedText = null;
try {
  for (let round = 0; round < ROUNDS; round++) {
    rmSync(join(ws, ".vantrel"), { recursive: true, force: true });
    rmSync(join(ws, "joined"), { recursive: true, force: true });
    const home = join(work, `home-${round}`);
    const dir = join(home, "config", "com.vantrel.app");
    mkdirSync(dir, { recursive: true });
    const recents = [{ path: ws, name: "notes", lastOpenedAt: Date.now() }];
    writeFileSync(join(dir, "settings.json"), JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents, lastPath: null }, version: 0 }) }));
    const app = await startProfiledApp({ app: APP, home, keys: (list) => list.forEach(typeKey) });
    tag = app.tag;
    const { page } = app;
    const r = {};
    try {
      await page.evaluate(PROBES);
      await until(() => page.evaluate(`document.querySelectorAll(".proj-card").length === 1`), "no project card", 20_000);
      await page.evaluate(`document.querySelector(".proj-card").click()`);
      await until(async () => {
        await page.evaluate(`document.querySelector('.app-rail [aria-label="Build"]')?.click()`);
        return (await docCount(page)) === NOTES;
      }, "the library did not list every note", 180_000);
      const listedAt = Date.now();
      const typedPath = await openInSource(page);
      typedText ??= { path: typedPath, text: readFileSync(join(ws, typedPath)) };
      r.settleKeys = await sampled(page, "typing while settling", () => typeKeys(page, 1000, listedAt + SETTLE_MS));
      await sleep(IDLE_AFTER_MS);
      r.idleKeys = await sampled(page, "typing when idle", () => typeKeys(page, KEYS));

      // A note written from outside joins the list; then one more, each timed from the write.
      r.joins = [];
      mkdirSync(join(ws, "joined"), { recursive: true });
      for (let k = 0; k < 3; k++) {
        await page.evaluate("window.__settle.watch()");
        const longest = await sampled(page, `a new document joins (${k + 1})`, async () => {
          writeFileSync(join(ws, "joined", `new-${round}-${k}.md`), `# Joined ${k}\n\nA new note that links to [[${typedPath.replace(/^.*\//, "").replace(/\.md$/, "")}]].\n`);
          await until(async () => (await docCount(page)) === NOTES + k + 1, "the new note was not listed", 30_000);
          await sleep(1500);
          return page.evaluate("window.__settle.stop()");
        });
        r.joins.push(longest);
      }
    } finally {
      await app.stop();
    }
    rounds.push(r);
    console.log(
      `round ${round + 1}: ${r.settleKeys.length} keys while settling p95 ${p95(r.settleKeys).toFixed(0)} ms (max ${Math.max(...r.settleKeys).toFixed(0)}), ` +
        `${r.idleKeys.length} idle p95 ${p95(r.idleKeys).toFixed(0)} ms; a new document: longest task ${r.joins.map((t) => t.toFixed(0)).join(" / ")} ms`,
    );
    // The typed note now holds the keys; the next round types into its first text again.
    if (typedText) writeFileSync(join(ws, typedText.path), typedText.text);
  }
} finally {
  x.stop();
  rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

const settleRatio = median(rounds.map((r) => p95(r.settleKeys) / p95(r.idleKeys)));
const joinLongest = median(rounds.map((r) => median(r.joins)));
load.report();
console.log(`settle-new-doc: ratio=${(joinLongest / 50).toFixed(2)} goal<=1 (longest task ${joinLongest.toFixed(0)} ms against 50 ms)`);
console.log(`settle-typing: ratio=${settleRatio.toFixed(2)} goal<=1.2`);
