// The app at full size, followed through the real window: a generated notes folder of 6,000
// multilingual notes (bench/lib/notes-workspace.mjs) is opened, measured idle, typed into, searched,
// drawn as a graph, and a prompt card is run and its answer saved as a document. Each figure is
// taken against its baseline in the same run (the docs listing, the app with no workspace, a
// ten-note workspace). Rounds: BENCH_RUNS (default 3), medians printed, after BENCH_WARMUP rounds
// (default 1) that are printed but not counted; a warm-up round takes only the steps of
// BENCH_WARMUP_STEPS (default typing, search, graph, run, note, rename: each kind of drawing once,
// without the long session, compose and move steps). Every round shares one shader cache, as a user's
// sessions do: with no GPU, the GL driver compiles a shader the first time a kind of drawing
// appears (a dialog, a toast, the graph), which stalls the page for up to a second once per
// machine; a fresh cache in each round would time that compile instead of the app.
//
// A big note is opened and shown in each mode with its links against the same note among ten,
// and a session walks every view twice while the page's memory is read after each walk.
//
//   node bench/scale.mjs            BENCH_SIZES=1500,6000,20000 BENCH_RUNS=3 BENCH_WARMUP=1 BENCH_KEYS=100
//   runs the whole benchmark once per size and prints each line at every size, then the lines of
//   the 6,000-note run, scale-growth (the open's time and the settled memory from 6,000 notes to
//   the largest size) and scale-costs (a key, a tick and a palette query at the largest size
//   against 6,000). BENCH_RUNS and BENCH_WARMUP count the rounds at 6,000, which runs first and
//   fills the shader cache every size shares; the other sizes take BENCH_EDGE_RUNS rounds
//   (default 1) after BENCH_EDGE_WARMUP warm-up rounds (default 0), with the steps of
//   BENCH_EDGE_STEPS (default typing, search, compose: what scale-costs compares; the open and
//   the memory are always taken), so the lines of the other steps read "-" at those sizes.
//   Every step at every size took well over an hour on a loaded machine; BENCH_EDGE_STEPS=
//   typing,search,graph,run,note,session,compose,move,rename takes them all. BENCH_NOTES=6000
//   runs one size only.
//   BENCH_PROFILE=1 prints the hottest page functions of each step (ScriptProfiler samples);
//   BENCH_PROFILE=<folder> also keeps the samples of each step there as JSON.
//   BENCH_PROFILE=1 BENCH_HEAP=1 instead prints, at each settled Pss, WebKit's split of the
//   memory and the biggest holders of the page's and workers' heaps (BENCH_HEAP=<folder> keeps them).
//   BENCH_KEY_TIMES=1 prints each round's key times in both workspaces (p50/p90/p95/max, then in order),
//   and for each palette key (the emptying of the field first) the milliseconds to the end of its
//   own handling (the palette drawn by React), to the next frame's start, and to the first task after
//   that frame (its style, layout and paint).
//   BENCH_STEPS=typing,search (any of typing, search, graph, run, note, session, compose, move,
//   rename) measures only those steps after the open and the idle memory, which every round takes.
import { execFileSync } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { median, p95, settleDisk, sleep, startXvfb, until, watchLoad } from "./lib/common.mjs";
import { bundleEntry, callBench, checked, ensureSession, injectBundle } from "./lib/inject.mjs";
import { generateNotesWorkspace, generateSmallWorkspace } from "./lib/notes-workspace.mjs";
import { pageProbes } from "./lib/page-probes.mjs";
import { bulkMove, composeTicks, expectedTotal, lastTicks, pageWait, prepareFlows, renameTwice, showDocuments } from "./lib/scale-flows.mjs";
import { hotFunctions, keepSamples, inspectorEnv, memoryCategories, showCategories, processesWithTag, startProfiledApp, webProcessAlive, webProcessPss } from "./lib/page-inspector.mjs";
import { FIGURES_PREFIX, runCurve } from "./lib/scale-curve.mjs";
import { noteSteps, noteVerdict, openedAfterPress, pressLibraryRow, sessionRound, settledPss, switchMode } from "./lib/scale-session.mjs";

ensureSession();
// With no BENCH_NOTES the benchmark runs once per size of BENCH_SIZES and prints the cost curve.
if (!process.env.BENCH_NOTES) {
  await runCurve(fileURLToPath(import.meta.url), (process.env.BENCH_SIZES ?? "1500,6000,20000").split(",").map(Number), 6000);
  process.exit(0);
}
const NOTES = Number(process.env.BENCH_NOTES);
const ROUNDS = Number(process.env.BENCH_RUNS ?? 3);
const WARMUP = Number(process.env.BENCH_WARMUP ?? 1);
// The p95 of a round's keys is its fifth slowest of 100. Of 40 it was the second slowest: one of
// the first keys after a note opens, which cost 50-120 ms in any workspace (the editor's first
// input), and which key of them it was swung the line from run to run.
const KEYS = Number(process.env.BENCH_KEYS ?? 100);
const COMPOSED = Number(process.env.BENCH_COMPOSE ?? 500);
const MOVED = Number(process.env.BENCH_MOVE ?? 300);
const PROFILE = !!process.env.BENCH_PROFILE;
const PROFILE_DIR = PROFILE && process.env.BENCH_PROFILE !== "1" ? process.env.BENCH_PROFILE : null;
if (PROFILE_DIR) mkdirSync(PROFILE_DIR, { recursive: true });
const stepList = (list) => new Set(list.split(",").map((s) => s.trim()));
const STEPS = stepList(process.env.BENCH_STEPS ?? "typing,search,graph,run,note,session,compose,move,rename");
// The long steps (the session's two walks, 500 ticks, a bulk move) fill no shader the others do not.
const WARMUP_STEPS = stepList(process.env.BENCH_WARMUP_STEPS ?? "typing,search,graph,run,note,rename");
process.env.GTK_A11Y = "none";
process.env.NO_AT_BRIDGE = "1";
const load = watchLoad();
// The app collects its garbage 4 s after the last input (shell/webext/idle_collect.cpp); a little more.
const IDLE_COLLECTION_MS = 6000;

const work = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-scale-")));
// A curve run hands every size the same shader cache, so a size measured without a warm-up
// round does not time the driver's first compiles.
const SHADER_CACHE = process.env.BENCH_SHADER_CACHE || join(work, "shader-cache");
const big = join(work, "notes");
const small = join(work, "ten-notes");
const started = Date.now();
const generated = generateNotesWorkspace({ root: big, count: NOTES, seed: 1 });
generateSmallWorkspace({ root: small, count: 10 });
// Typing goes into the same text in both workspaces, so only the workspace around it differs.
const typed = generated.notes.find((n) => n.bytes > 4000 && n.bytes < 7000 && n.lang === "en") ?? generated.notes[0];
writeFileSync(join(small, "note-0.md"), readFileSync(join(big, typed.path)));
// The big note is opened in both workspaces too (as note-5.md in the ten).
const bigNote = generated.notes.find((n) => n.bytes >= 60_000 && n.bytes <= 80_000 && n.lang === "en") ?? generated.notes.find((n) => n.bytes >= 60_000);
const SMALL_BIG_NOTE = "note-5.md";
if (bigNote) writeFileSync(join(small, SMALL_BIG_NOTE), readFileSync(join(big, bigNote.path)));
// Each round starts from the generated notes: the run and "Save as doc" add documents and the
// typing adds text, which the next round would otherwise list and open as well.
const generatedPaths = new Set(generated.notes.map((n) => n.path));
const typedText = readFileSync(join(big, typed.path));
function restoreNotes() {
  for (const entry of readdirSync(big, { recursive: true, withFileTypes: true })) {
    const path = join(entry.parentPath ?? entry.path, entry.name);
    const rel = path.slice(big.length + 1);
    if (entry.isFile() && rel.endsWith(".md") && !rel.startsWith(".vantrel/") && !generatedPaths.has(rel)) rmSync(path);
  }
  if (![...generatedPaths].some((p) => p.startsWith("responses/"))) rmSync(join(big, "responses"), { recursive: true, force: true });
  writeFileSync(join(big, typed.path), typedText);
}
// A prompt card with an answer (for "Save as doc") that the stand-in program runs again.
const CARD_ID = "scale-card";
const card = {
  id: CARD_ID, title: "Summarise the notes", kind: "task", body: "Summarise the notes.", variables: {}, contextPaths: [],
  target: "claude-cli", stage: "todo", order: 0, createdAt: Date.now(), running: false, output: "## Answer\n\nAn earlier answer.\n",
};
// Assistant-program runs work in the product's project folder: an empty one beside the notes.
mkdirSync(join(work, "code"));
const product = {
  id: "scale-product", name: "notes", slug: "notes", color: "var(--sage-500)", order: 0, status: "active", createdAt: Date.now(), docRoot: "",
  folders: [{ id: "scale-code", sourcePath: join(work, "code"), name: "code", mount: "", role: "project" }],
};
card.productId = product.id;
console.log(`workspace: ${NOTES} notes, ${(generated.bytes / 1e6).toFixed(1)} MB, generated in ${Date.now() - started} ms`);

// A stand-in assistant program on PATH: it answers every run with a short text.
mkdirSync(join(work, "bin"));
writeFileSync(join(work, "bin", "claude"), `#!/bin/sh\nif [ "$1" = --version ]; then echo "stand-in 1.0"; exit 0; fi\ncat >/dev/null\necho "## Answer"\necho "A short answer from the stand-in."\n`);
chmodSync(join(work, "bin", "claude"), 0o755);

const code = await bundleEntry("bench/entries/openWorkspace.ts");
const x = await startXvfb();
process.env.DISPLAY = x.display;
const { APP, startApp } = await import("../tests/e2e/lib/app.mjs");

const call = callBench;
const check = checked;

// A wait inside the page that answers within a time limit, also when what it waits for never comes.
const waitInPage = pageWait;

// Page-side probes, installed once per app: per-key time (the key's event to the end of the
// frame after it) and the longest main-thread task, read as the longest gap between timer turns.
const PROBES = pageProbes("__scale");
// The app's first collection after the last input comes 4 s after it; a little more for its run.
const IDLE_COLLECT_MS = 4500;

function settingsFor(home, ws, launcher) {
  const dir = join(home, "config", "com.vantrel.app");
  mkdirSync(dir, { recursive: true });
  const recents = [{ path: ws, name: ws.split("/").pop(), lastOpenedAt: Date.now() }];
  writeFileSync(
    join(dir, "settings.json"),
    JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents, lastPath: launcher ? null : ws }, version: 0 }) }),
  );
}

// The page's inspector drives the page only for profiling (see startProfiledApp); otherwise the
// driver does, and the web process's memory is read from /proc.
async function startMeasured(home) {
  const env = { PATH: `${join(work, "bin")}:${process.env.PATH}`, MESA_SHADER_CACHE_DIR: SHADER_CACHE };
  if (PROFILE) {
    const app = await startProfiledApp({ app: APP, home, env, keys: xkeys });
    appTag = app.tag;
    await app.page.evaluate(PROBES);
    return { app, page: app.page, tag: app.tag };
  }
  const { tag } = await inspectorEnv();
  const app = await startApp({ home, env: { ...env, VANTREL_BENCH_TAG: tag } });
  await app.browser.setTimeout({ script: 600_000 });
  const page = {
    evaluate: (expression) => app.browser.execute((e) => (0, eval)(e), expression),
    // Without the inspector the page cannot be told to collect; the app itself collects its
    // garbage a few seconds after the last input (its web process's part), so an input event
    // that reaches nothing else, and the wait, stand in for it.
    gc: async () => {
      await app.browser.execute(() => window.dispatchEvent(new Event("input")));
      await sleep(IDLE_COLLECT_MS);
    },
    close: () => undefined,
  };
  await page.evaluate(PROBES);
  appTag = tag;
  return { app, page, tag };
}

async function profiled(page, label, during) {
  // BENCH_HEAP reads the heaps without sampling stacks, which the page would hold meanwhile.
  if (!PROFILE || process.env.BENCH_HEAP) return during();
  const { result, samples } = await page.sample(during);
  const hot = hotFunctions(samples, 12);
  // BENCH_PROFILE=<folder> keeps each step's samples there, to read whole stacks later.
  if (PROFILE_DIR) keepSamples(PROFILE_DIR, label, samples);
  console.log(`profile ${label}: ${hot.count} samples`);
  for (const [name, n] of hot.total) console.log(`  ${String(n).padStart(5)} ${name}`);
  console.log(`  self:`);
  for (const [name, n] of hot.self) console.log(`  ${String(n).padStart(5)} ${name}`);
  return result;
}

const globalJson = (ws) => join(ws, ".vantrel", "global.json");
const globalWritten = (ws, since) => {
  try {
    return statSync(globalJson(ws)).mtimeMs >= since;
  } catch {
    return false;
  }
};
const libraryCount = (browser) =>
  browser.execute(() => {
    const head = [...document.querySelectorAll(".library .lib-head")].find((h) => h.textContent?.includes("Documents"));
    return head?.querySelector(".count")?.textContent ?? null;
  });

/** Opens the Documents tool and the note at `relpath` in Source mode, with the cursor at its end. */
async function openInSource(app, relpath) {
  const { browser } = app;
  await pressLibraryRow(browser, relpath);
  const opened = await openedAfterPress(browser, waitInPage, relpath);
  const split = await switchMode(browser, waitInPage, "Split", ".editor-split .cm-content");
  await browser.execute(() => [...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes("Source"))?.click());
  await until(() => browser.execute(() => !!document.querySelector(".editor-scroll .cm-content")), "no source editor");
  await browser.execute(() => {
    const content = document.querySelector(".cm-content");
    content.focus();
    const sel = getSelection();
    sel.selectAllChildren(content);
    sel.collapseToEnd();
  });
  return { open: opened, split };
}

/** The X window of the app (found by its process), for xdotool; null when there is none. */
let appTag = null;
function appWindow() {
  for (const pid of appTag ? processesWithTag(appTag, "vantrel") : []) {
    try {
      const ids = execFileSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid)], { encoding: "utf8" }).trim().split("\n");
      const id = ids.filter(Boolean).at(-1);
      if (id) return id;
    } catch {
      // No window of this process, or no xdotool.
    }
  }
  return null;
}

/** Types `text` into the focused editor: through the X server when xdotool is there. */
function xtype(text, delay = 0) {
  const win = appWindow();
  if (!win) return false;
  // No window manager runs on the private display: focus the window directly.
  execFileSync("xdotool", ["windowfocus", win], { stdio: "ignore" });
  execFileSync("xdotool", ["type", "--delay", String(delay), text], { stdio: "ignore" });
  return true;
}

/** Keys through the X server, for the profiled app that no driver drives: characters typed, others by name. */
function xkeys(list) {
  const win = appWindow();
  if (!win) throw new Error("no app window for the keys");
  execFileSync("xdotool", ["windowfocus", win], { stdio: "ignore" });
  for (const k of list) execFileSync("xdotool", k.length === 1 ? ["type", k] : ["key", k], { stdio: "ignore" });
}

let xdotoolFails = false;

/** Per-key times of `count` keys sent one at a time, each after the last one was drawn. */
async function typeKeys(app, page, count) {
  const letters = "qwertyuiopasdfghjklzxcvbnm";
  const before = await page.evaluate("window.__scale.keys.length");
  for (let i = 0; i < count; i++) {
    const key = letters[i % letters.length];
    const handled = async () => (await page.evaluate("window.__scale.keys.length")) > before + i;
    // Keys through the X server when they arrive; else the driver's (letters that never repeat).
    if (!xdotoolFails && xtype(key)) {
      try {
        await until(handled, "", 3000);
        continue;
      } catch {
        xdotoolFails = true;
        console.log("xdotool keys did not reach the window; typing through the driver");
      }
    }
    await app.browser.keys([key]);
    await until(handled, "a key was not handled", 30_000);
  }
  const all = await page.evaluate("window.__scale.keys");
  return all.slice(before);
}

/** A burst of 200 keys; resolves the milliseconds until the file holds them all. */
async function burst(app, ws, relpath) {
  const text = Array.from({ length: 40 }, (_, i) => `z${i % 10}x`).join("").slice(0, 199) + ".";
  const t0 = Date.now();
  if (xdotoolFails || !xtype(text, 2)) {
    // A few keys per request: the page takes each key in turn, and a request of all 200 could
    // outlast the driver client's two-minute limit.
    for (let i = 0; i < text.length; i += 10) await app.browser.keys(text.slice(i, i + 10).split(""));
  }
  await until(() => readFileSync(join(ws, relpath), "utf8").includes(text), "the burst did not reach the file whole", 180_000);
  return Date.now() - t0;
}

async function searchKeys(app, page, queries) {
  const { browser } = app;
  await browser.execute(() => document.querySelector(".search-trigger")?.click());
  await until(() => browser.execute(() => document.activeElement?.closest(".pal-input") !== null), "the palette did not open");
  await until(() => browser.execute(() => document.querySelector(".pal-list")?.getAttribute("data-index") === "ready"), "the search index was not built", 300_000);
  // The keys are timed from a palette already on screen: its opening frames are the open's cost.
  await waitInPage(browser, "the palette's first frames", (done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));
  const times = [];
  const perQuery = [];
  const splits = [];
  if (process.env.BENCH_KEY_TIMES) await browser.execute(() => void (window.__paletteSplit = []));
  // Each query is typed into an emptied field; the palette's list says which query its rows answer.
  const typeKey = (key, clear) =>
    waitInPage(browser, `the palette's answer to ${clear ? "an emptied field" : key}`, (c, empty, done) => {
      const input = document.activeElement;
      const t0 = performance.now();
      const split = window.__paletteSplit && { key: empty ? "clear" : c };
      // Through the field's editing, as a key typed or a field emptied by the user goes: a value
      // set by script makes WebKit repaint the whole window, which no keystroke does.
      if (empty) {
        input.select();
        document.execCommand("delete");
      } else {
        input.setSelectionRange(input.value.length, input.value.length);
        document.execCommand("insertText", false, c);
      }
      const want = input.value;
      if (split) {
        window.__paletteSplit.push(split);
        split.handled = performance.now() - t0;
        requestAnimationFrame(() => {
          split.frame = performance.now() - t0;
          setTimeout(() => (split.drawn = performance.now() - t0), 0);
        });
      }
      const wait = () => {
        if (document.querySelector(".pal-list")?.getAttribute("data-answered") === want) requestAnimationFrame(() => done(performance.now() - t0));
        else setTimeout(wait, 2);
      };
      wait();
    }, key, clear);
  for (const query of queries) {
    await page.evaluate("window.__scale.watch()");
    await typeKey("", true);
    for (const ch of query) times.push(await typeKey(ch, false));
    perQuery.push(await page.evaluate("window.__scale.stop()"));
    if (process.env.BENCH_KEY_TIMES) splits.push({ query, keys: await browser.execute(() => window.__paletteSplit.splice(0)) });
  }
  await browser.keys(["Escape"]);
  return { times, longest: Math.max(...perQuery), perQuery, splits };
}

async function graphFirstFrame(app, tag) {
  const { browser } = app;
  const t = await waitInPage(browser, "the graph's first frame", (done) => {
    document.querySelector(".search-trigger")?.click();
    const run = () => {
      const input = document.querySelector(".pal-input input");
      if (!input) return setTimeout(run, 10);
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
      setter.call(input, "graph");
      input.dispatchEvent(new Event("input", { bubbles: true }));
      setTimeout(() => {
        const row = [...document.querySelectorAll(".pal-list [role=option], .pal-list button, .pal-list .pal-row")].find((r) => /graph/i.test(r.textContent));
        if (!row) return done({ failure: "no graph command in the palette" });
        const t1 = performance.now();
        row.click();
        const wait = () => {
          const canvas = document.querySelector(".graph-canvas canvas");
          if (canvas && canvas.width > 0) {
            const ctx = canvas.getContext("2d");
            const { data } = ctx.getImageData(0, 0, canvas.width, canvas.height);
            for (let i = 3; i < data.length; i += 4 * 97) if (data[i] !== 0) return done(performance.now() - t1);
          }
          setTimeout(wait, 10);
        };
        wait();
      }, 200);
    };
    run();
  });
  await sleep(3000);
  const alive = webProcessAlive(tag) && (await browser.execute(() => !!document.querySelector(".graph-canvas canvas")));
  await browser.keys(["Escape"]);
  return { ms: t, alive };
}

const docsIn = (dir) => {
  try {
    return readdirSync(dir).filter((n) => n.endsWith(".md")).length;
  } catch {
    return 0;
  }
};

/** The longest main-thread task in the seconds after a run of the card ends and after "Save as doc". */
async function runAndSave(app, page) {
  const { browser } = app;
  await browser.execute(() => document.querySelector('.app-rail [aria-label="Build"]')?.click());
  await browser.execute(() => document.querySelector('.app-rail [aria-label="Prompts"]')?.click());
  await until(() => browser.execute((id) => !!document.querySelector(`.pb-card[data-card-id="${id}"]`), CARD_ID), "the card is not on the board", 60_000);
  // The board opens a card on a press and release without a drag.
  await browser.execute((id) => {
    const card = document.querySelector(`.pb-card[data-card-id="${id}"]`);
    const r = card.getBoundingClientRect();
    const at = { bubbles: true, button: 0, clientX: r.left + 5, clientY: r.top + 5 };
    card.dispatchEvent(new PointerEvent("pointerdown", at));
    window.dispatchEvent(new PointerEvent("pointerup", at));
  }, CARD_ID);
  // `scope` tells the editor's buttons from the run question's, which also says "Run".
  const button = (scope, text) =>
    browser.execute(
      (sel, t) => {
        const b = [...document.querySelectorAll(`${sel} button`)].find((x) => x.textContent.trim() === t && !x.disabled);
        if (b) b.click();
        return !!b;
      },
      scope,
      text,
    );
  await until(() => button(".prompt-editor-modal", "Run"), "no Run button", 30_000);
  await until(() => browser.execute(() => !!document.querySelector(".dialog-scrim .dialog-panel")), "the run was not questioned", 30_000);
  // The run's end is written to prompts.json.
  const since = Date.now();
  const ended = () => {
    try {
      const stored = JSON.parse(readFileSync(join(big, ".vantrel", "prompts.json"), "utf8")).prompts.find((c) => c.id === CARD_ID);
      return stored && !stored.running && (stored.finishedAt ?? 0) >= since && stored.output?.includes("stand-in");
    } catch {
      return false;
    }
  };
  // Watched from the confirmation on, so a stall at the run's end is seen even before the file says so.
  await page.evaluate("window.__scale.watch()");
  await until(() => button(".dialog-scrim", "Run"), "the run was not confirmed", 30_000);
  await until(ended, "the run did not end", 120_000);
  await sleep(3000);
  const afterRun = await page.evaluate("window.__scale.stop()");
  const responses = () => docsIn(join(big, "responses"));
  const before = responses();
  await page.evaluate("window.__scale.watch()");
  await until(() => button(".prompt-editor-modal", "Save as doc"), "no Save as doc button", 30_000);
  await until(() => responses() > before, "Save as doc wrote no document", 60_000);
  await sleep(3000);
  const afterSave = await page.evaluate("window.__scale.stop()");
  // The steps after this one start from the Documents tool, as the others leave it.
  await browser.keys(["Escape"]);
  await showDocuments(browser);
  return { afterRun, afterSave };
}

// The palette's queries: the start of a note's title in four scripts (CJK has no spaces, so its
// first characters; elsewhere the first word of five letters or more, at most seven).
const SEARCHED = [
  ["zh-cn", (t) => t.slice(0, 3)],
  ["ru", (t) => t.split(/\s+/).find((w) => w.length >= 5)?.slice(0, 7)],
  ["en", (t) => t.split(/\s+/).find((w) => w.length >= 5)?.slice(0, 7)],
  ["ar", (t) => t.split(/\s+/).find((w) => w.length >= 4)?.slice(0, 5)],
].map(([lang, pick]) => generated.notes.filter((n) => n.lang === lang).map((n) => pick(n.title)).find(Boolean) ?? "note");

const rounds = [];
try {
  for (let round = -WARMUP; round < ROUNDS; round++) {
    const r = { failed: {} };
    const label = round < 0 ? "warm-up round (not counted)" : `round ${round + 1}`;
    // A warm-up round takes only the steps that draw each kind of thing once (WARMUP_STEPS).
    const takes = (name) => STEPS.has(name) && (round >= 0 || WARMUP_STEPS.has(name));
    // A step that fails is reported and left out of the medians; the round and the run go on.
    const step = async (name, fn) => {
      try {
        return await fn();
      } catch (e) {
        r.failed[name] = String(e?.message ?? e).split("\n")[0];
        console.log(`${label}: ${name} not measured: ${r.failed[name]}`);
        return undefined;
      }
    };
    // Baseline typing: the same steps in a ten-note workspace.
    if (takes("typing") || takes("note") || takes("rename")) {
      const home = join(work, `home-small-${round}`);
      settingsFor(home, small, false);
      settleDisk();
      const { app, page } = await startMeasured(home);
      try {
        await until(async () => {
          await app.browser.execute(() => document.querySelector('.app-rail [aria-label="Build"]')?.click());
          return (await libraryCount(app.browser)) === "10";
        }, "the small library did not list its notes");
        if (takes("note") && bigNote) r.smallNote = await step("note", () => noteSteps(app.browser, waitInPage, SMALL_BIG_NOTE));
        if (takes("typing")) {
          r.smallKeys = await step("typing", async () => {
            await openInSource(app, "note-0.md");
            return typeKeys(app, page, KEYS);
          });
        }
        if (takes("rename")) r.smallRename = await step("rename", () => renameTwice(app.browser, "note-1.md"));
      } finally {
        page.close();
        await app.stop();
      }
    }
    // The big workspace, from the launcher.
    {
      const home = join(work, `home-big-${round}`);
      settingsFor(home, big, true);
      rmSync(join(big, ".vantrel"), { recursive: true, force: true });
      restoreNotes();
      prepareFlows(big);
      mkdirSync(join(big, ".vantrel"));
      writeFileSync(join(big, ".vantrel", "prompts.json"), JSON.stringify({ prompts: [card] }));
      mkdirSync(join(big, ".vantrel", "products", "notes"), { recursive: true });
      writeFileSync(join(big, ".vantrel", "products", "notes", "settings.json"), JSON.stringify(product));
      settleDisk();
      const { app, page, tag } = await startMeasured(home);
      try {
        await app.browser.waitUntil(() => app.browser.execute(() => document.querySelectorAll(".proj-card").length === 1), { timeout: 15000 });
        await injectBundle(app.browser, code, PROFILE ? { piece: 32 * 1024 } : {});
        const warm = check(await call(app, "listMs", big, 1));
        if (warm.count !== NOTES) throw new Error(`listed ${warm.count} of ${NOTES} notes`);
        // The app with no workspace, at rest: the warm listing's garbage is given back as the app
        // gives back any work's, a few seconds after the last input (its idle collection). Without
        // this wait the reading fell before or after the collection the load itself set off, and
        // read 195 or 280 MB from run to run.
        await app.browser.execute(() => window.dispatchEvent(new Event("wheel")));
        await sleep(IDLE_COLLECTION_MS);
        await page.gc();
        await sleep(1000);
        r.pssEmpty = webProcessPss(tag);
        // BENCH_HEAP also splits the baseline, so the open's growth reads per category.
        if (process.env.BENCH_HEAP && PROFILE) console.log(`heap empty: Pss ${(r.pssEmpty / 1e6).toFixed(0)} MB; ${showCategories(await memoryCategories(page))}`);
        r.listing = median(check(await call(app, "listMs", big, 2)).times);

        // The open is timed at its ends, not at the driver's polls (each a round trip that can
        // take tens of milliseconds on a busy machine): from the click in the page to the later
        // of global.json's write time and the page seeing the library count every note.
        const t0 = Date.now();
        await profiled(page, "open", async () => {
          await app.browser.execute(
            (ws, want) => {
              const head = () => [...document.querySelectorAll(".library .lib-head")].find((h) => h.textContent?.includes("Documents"));
              const look = () => {
                document.querySelector('.app-rail [aria-label="Build"]')?.click();
                if (head()?.querySelector(".count")?.textContent === want) window.__openListedAt = performance.timeOrigin + performance.now();
                else requestAnimationFrame(look);
              };
              window.__openListedAt = null;
              window.__openClickAt = performance.timeOrigin + performance.now();
              [...document.querySelectorAll(".proj-card")].find((c) => c.title === ws)?.click();
              requestAnimationFrame(look);
            },
            big,
            String(NOTES),
          );
          await until(() => globalWritten(big, t0 - 1000), "global.json was not written");
          await until(() => app.browser.execute(() => window.__openListedAt), "the library did not list every note");
        });
        {
          const [clickAt, listedAt] = await app.browser.execute(() => [window.__openClickAt, window.__openListedAt]);
          const written = statSync(globalJson(big)).mtimeMs;
          r.open = Math.round(Math.max(written, listedAt) - clickAt);
          // Which end came last: the library's count or the workspace's settings file.
          r.openEnds = { listed: Math.round(listedAt - clickAt), written: Math.round(written - clickAt) };
        }

        // Idle: the search worker may still be indexing once every note is listed, so the web
        // process's share of memory is followed until five readings two seconds apart lie within
        // 2% of each other (at most five minutes); the steps after it start from that idle app.
        {
          const idleFrom = Date.now();
          r.pssIdle = await settledPss(page, tag, 300_000);
          r.settleMs = Date.now() - idleFrom;
        }

        if (takes("note") && r.smallNote) r.note = await step("note", () => profiled(page, "a big note in each mode and its links", () => noteSteps(app.browser, waitInPage, bigNote.path)));
        if (takes("typing") && r.smallKeys) {
          await step("typing", async () => {
            const opened = await profiled(page, "open a note and Split", () => openInSource(app, typed.path));
            r.openDoc = opened.open;
            r.split = opened.split;
            r.bigKeys = await profiled(page, "typing", () => typeKeys(app, page, KEYS));
            r.burst = await burst(app, big, typed.path);
          });
        }
        if (takes("search")) {
          r.search = await step("search", () => profiled(page, "palette search", () => searchKeys(app, page, SEARCHED)));
        }
        if (takes("graph")) r.graph = await step("graph", () => profiled(page, "graph", () => graphFirstFrame(app, tag)));
        if (takes("run")) r.run = await step("run", () => profiled(page, "run and Save as doc", () => runAndSave(app, page)));
        if (takes("session")) {
          r.session = await step("session", async () => {
            const before = await settledPss(page, tag);
            const walked = [];
            for (let k = 0; k < 2; k++) {
              const done = await profiled(page, `session round ${k + 1}`, () => sessionRound(app.browser, waitInPage, { relpath: bigNote?.path ?? typed.path }));
              walked.push({ ...done, pss: await settledPss(page, tag) });
            }
            return { before, rounds: walked };
          });
        }
        if (takes("compose")) {
          r.compose = await step("compose", async () => {
            const c = await profiled(page, "compose", () => composeTicks(app.browser, COMPOSED));
            return { ...c, expected: expectedTotal(big, c.ticks.map((t) => t.relpath)) };
          });
        }
        if (takes("rename") && r.smallRename) r.rename = await step("rename", () => profiled(page, "rename", () => renameTwice(app.browser, generated.linked)));
        if (takes("move")) r.move = await step("move", () => profiled(page, "bulk move", () => bulkMove(app.browser, big, MOVED)));
      } finally {
        page.close();
        await app.stop();
      }
    }
    if (round >= 0) rounds.push(r);
    const mb = (b) => (b / 1e6).toFixed(0);
    const parts = [`open ${r.open} ms (listing ${r.listing.toFixed(0)} ms; every note listed at ${r.openEnds.listed} ms, global.json at ${r.openEnds.written} ms)`, `Pss ${mb(r.pssEmpty)} -> ${mb(r.pssIdle)} MB (settled after ${(r.settleMs / 1000).toFixed(0)} s)`];
    if (r.burst !== undefined) parts.push(`open note ${r.openDoc.toFixed(0)} ms, split ${r.split.toFixed(0)} ms, keys p95 ${p95(r.bigKeys).toFixed(1)} / ${p95(r.smallKeys).toFixed(1)} ms, burst ${r.burst} ms`);
    // The key times themselves, to tell a slower key from a single late one at the tail.
    if (process.env.BENCH_KEY_TIMES && r.bigKeys && r.smallKeys) {
      const spread = (keys) => [0.5, 0.9, 0.95, 1].map((q) => [...keys].sort((a, b) => a - b)[Math.min(keys.length - 1, Math.floor(keys.length * q))].toFixed(0)).join("/");
      console.log(`${label}: key ms p50/p90/p95/max ${spread(r.bigKeys)} against ten notes ${spread(r.smallKeys)}; in order ${r.bigKeys.map((t) => t.toFixed(0)).join(" ")} against ${r.smallKeys.map((t) => t.toFixed(0)).join(" ")}`);
    }
    if (r.run) parts.push(`after run ${r.run.afterRun.toFixed(0)} / Save as doc ${r.run.afterSave.toFixed(0)} ms`);
    if (r.search?.splits.length) {
      for (const { query, keys } of r.search.splits) {
        const at = (t) => (t === undefined ? "?" : t.toFixed(0));
        console.log(`${label}: palette ${query}: key handled/frame/drawn ms ${keys.map((k) => `${k.key} ${at(k.handled)}/${at(k.frame)}/${at(k.drawn)}`).join(", ")}`);
      }
    }
    if (r.search) parts.push(`search p95 ${p95(r.search.times).toFixed(0)} ms (longest task ${r.search.longest.toFixed(0)} ms; per query ${r.search.perQuery.map((t) => t.toFixed(0)).join(" / ")})`);
    if (r.note) parts.push(`big note ${Object.entries(r.note).map(([k, v]) => `${k} ${v.toFixed(0)} / ${r.smallNote[k].toFixed(0)}`).join(", ")} ms`);
    if (r.session) parts.push(`session Pss ${mb(r.session.before)} -> ${r.session.rounds.map((x) => `${mb(x.pss)} MB (${(x.ms / 1000).toFixed(0)} s, duplicates in ${(x.duplicatesMs / 1000).toFixed(0)} s, ${x.composer.picked} picked in ${(x.composer.pickMs / 1000).toFixed(0)} s, ${x.composer.total} tokens)`).join(" -> ")}`);
    if (r.compose) parts.push(`compose: last ten ticks longest task ${lastTicks(r.compose).map((t) => t.longest.toFixed(0)).join(" / ")} ms, total ${r.compose.shownTotal} (expected ${r.compose.expected})`);
    if (r.move) parts.push(`move ${r.move.count} notes ${r.move.ms.toFixed(0)} ms (longest task ${r.move.longest.toFixed(0)} ms, ${r.move.arrived} arrived, bar said ${r.move.seen.length} texts up to "${r.move.seen.at(-1) ?? ""}")`);
    if (r.rename) parts.push(`rename ${r.rename.ms.toFixed(0)} / ten notes ${r.smallRename.ms.toFixed(0)} ms (there and back ${r.rename.each.map((t) => t.toFixed(0)).join(" + ")} / ${r.smallRename.each.map((t) => t.toFixed(0)).join(" + ")} ms; longest task ${r.rename.longest.toFixed(0)} / ${r.smallRename.longest.toFixed(0)} ms)`);
    if (r.graph) parts.push(`graph ${r.graph.ms.toFixed(0)} ms${r.graph.alive ? "" : " (page gone)"}`);
    console.log(`${label}: ${parts.join(", ")}`);
  }
} finally {
  x.stop();
  try {
    rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    // A web process still ending can write its caches meanwhile; the figures matter more.
    console.log(`left ${work}: ${e.message}`);
  }
}

// Medians over the rounds that measured the figure; NaN when none did.
const m = (f, has = () => true) => {
  const list = rounds.filter(has);
  return list.length ? median(list.map(f)) : NaN;
};
const notMeasured = (name) => {
  const why = rounds.map((r) => r.failed[name]).find(Boolean);
  const count = rounds.filter((r) => r.failed[name]).length;
  return count ? `; not measured in ${count} of ${rounds.length} rounds: ${why}` : "";
};
const openRatio = m((r) => r.open / r.listing);
const memoryRatio = m((r) => (r.pssIdle - r.pssEmpty) / generated.bytes);
console.log(`notes: ${NOTES}, text bytes: ${generated.bytes}, rounds: ${rounds.length}, keys per round: ${KEYS}, palette queries: ${SEARCHED.join(" / ")}, steps: open, memory, ${[...STEPS].join(", ")}`);
const typed3 = (r) => r.burst !== undefined;
if (STEPS.has("typing")) console.log(`open a note ms: ${m((r) => r.openDoc, typed3).toFixed(0)}, Split ms: ${m((r) => r.split, typed3).toFixed(0)}, 200-key burst to the file ms: ${m((r) => r.burst, typed3).toFixed(0)}`);
const searched = (r) => !!r.search;
const searchP95 = m((r) => p95(r.search.times), searched);
const searchLongest = m((r) => r.search.longest, searched);
if (STEPS.has("search")) console.log(`palette: p95 keystroke-to-results ms ${searchP95.toFixed(0)}, longest main-thread task while typing ms ${searchLongest.toFixed(0)}`);
load.report();
if (process.env.BENCH_CURVE) {
  // The figures the curve compares across sizes: the open and the settled memory, and the costs
  // of one action (a key, a tick at the fullest selection, a palette query), NaN when not taken.
  const figures = {
    open: m((r) => r.open),
    memory: m((r) => r.pssIdle - r.pssEmpty),
    key: m((r) => p95(r.bigKeys), typed3),
    tick: m((r) => median(lastTicks(r.compose).map((t) => t.longest)), (r) => !!r.compose),
    query: m((r) => p95(r.search.times), searched),
  };
  console.log(FIGURES_PREFIX + JSON.stringify(figures));
}
console.log(`scale-open: ratio=${openRatio.toFixed(2)} goal<=1.25`);
console.log(`scale-memory: ratio=${memoryRatio.toFixed(2)} goal<=2`);
if (STEPS.has("typing")) console.log(`scale-typing: ratio=${m((r) => p95(r.bigKeys) / p95(r.smallKeys), typed3).toFixed(2)} goal<=1.2${notMeasured("typing")}`);
if (STEPS.has("search")) console.log(`scale-search: ratio=${(searchP95 / 100).toFixed(2)} goal<=1 (p95 ${searchP95.toFixed(0)} ms against 100 ms; longest task ${searchLongest.toFixed(0)} ms against 50 ms${notMeasured("search")})`);
if (STEPS.has("run")) {
  const runLongest = m((r) => Math.max(r.run.afterRun, r.run.afterSave), (r) => !!r.run);
  console.log(`scale-run: ratio=${(runLongest / 100).toFixed(2)} goal<=1 (longest task ${runLongest.toFixed(0)} ms against 100 ms${notMeasured("run")})`);
}
if (STEPS.has("graph")) {
  const graphMs = m((r) => r.graph.ms, (r) => !!r.graph);
  const alive = rounds.every((r) => !r.graph || r.graph.alive);
  console.log(`scale-graph: ratio=${(graphMs / 2000).toFixed(2)} goal<=1 (first frame ${graphMs.toFixed(0)} ms against 2000 ms; page ${alive ? "alive" : "GONE"}${notMeasured("graph")})`);
}
if (STEPS.has("note")) {
  const noted = rounds.filter((r) => r.note);
  const steps = noted.length ? Object.keys(noted[0].note) : [];
  const big = Object.fromEntries(steps.map((k) => [k, median(noted.map((r) => r.note[k]))]));
  const tenNotes = Object.fromEntries(steps.map((k) => [k, median(noted.map((r) => r.smallNote[k]))]));
  const v = noted.length ? noteVerdict(big, tenNotes) : { steps: [], ratio: NaN };
  const detail = v.steps.map((x) => `${x.name} ${x.big.toFixed(0)} / ${x.small.toFixed(0)} ms`).join(", ");
  console.log(`scale-note: ratio=${v.ratio.toFixed(2)} goal<=1.5 (${bigNote ? `${(bigNote.bytes / 1000).toFixed(0)} KB note` : "no 60-80 KB note"} against ten notes: ${detail}${notMeasured("note")})`);
}
if (STEPS.has("session")) {
  const had = (r) => r.session?.rounds.length === 2;
  const first = m((r) => r.session.rounds[0].pss / r.pssIdle, had);
  const second = m((r) => r.session.rounds[1].pss / r.session.rounds[0].pss, had);
  // The line's ratio is the worse of the two against its own goal, read on the first one's scale.
  const ratio = Math.max(first, 1.5 * (second / 1.05));
  console.log(`scale-session: ratio=${ratio.toFixed(2)} goal<=1.5 (settled Pss after round 1 ${first.toFixed(2)}x once loaded, goal 1.5; after round 2 ${second.toFixed(2)}x round 1, goal 1.05${notMeasured("session")})`);
}
if (STEPS.has("compose")) {
  const done = (r) => !!r.compose;
  const perTick = m((r) => median(lastTicks(r.compose).map((t) => t.longest)), done);
  const right = rounds.filter(done).every((r) => r.compose.shownTotal === r.compose.expected);
  console.log(`scale-compose: ratio=${(perTick / 50).toFixed(2)} goal<=1 (longest task per tick at ${COMPOSED} picked ${perTick.toFixed(0)} ms against 50 ms; token total ${right ? "right" : "WRONG"}${notMeasured("compose")})`);
}
if (STEPS.has("move")) {
  const done = (r) => !!r.move;
  const whole = m((r) => r.move.ms, done);
  const longest = m((r) => r.move.longest, done);
  const arrived = rounds.filter(done).every((r) => r.move.arrived === r.move.count);
  const moved = m((r) => r.move.count, done);
  console.log(`scale-move: ratio=${Math.max(whole / 3000, longest / 100).toFixed(2)} goal<=1 (${Number.isFinite(moved) ? moved : MOVED} notes in ${whole.toFixed(0)} ms against 3000 ms; longest task ${longest.toFixed(0)} ms against 100 ms; ${arrived ? "all arrived" : "FILES MISSING"}${notMeasured("move")})`);
}
if (STEPS.has("rename")) {
  const ratio = m((r) => r.rename.ms / r.smallRename.ms, (r) => !!r.rename && !!r.smallRename);
  console.log(`scale-rename: ratio=${ratio.toFixed(2)} goal<=1.5 (a note 50 others link to against a note in ten notes${notMeasured("rename")})`);
}
