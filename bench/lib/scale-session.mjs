// Steps of the scale benchmark that follow one note and a whole session through the real window:
// a big note opened and shown in each mode with its Links tab, and a round through every view
// whose memory is read once the page has settled.
//
// Each step takes `browser` (the driver's, or the inspector's stand-in) and `waitInPage`, which
// runs a function in the page until it calls its `done` (see bench/scale.mjs).
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { sleep, until } from "./common.mjs";
import { printHeap } from "./heap-retainers.mjs";
import { memoryCategories, showCategories, webProcessPss, workerChannel } from "./page-inspector.mjs";
import { pageWait } from "./scale-flows.mjs";

const rail = (browser, label) => browser.execute((l) => document.querySelector(`.app-rail [aria-label="${l}"]`)?.click(), label);

/** Opens the Documents tool and presses the library row of `relpath`; `window.__noteT0` is the press. */
export async function pressLibraryRow(browser, relpath) {
  await rail(browser, "Build");
  await until(() => browser.execute(() => !!document.querySelector(".library")), "no library");
  // The row is drawn once the library is scrolled to it; it is pressed as soon as it is there.
  // The page scrolls and looks itself, a frame at a time: a driver request per look can take
  // longer than the whole search on a busy machine.
  await pageWait(browser, `the library drawing ${relpath}`, (rel, done) => {
    const look = () => {
      const row = document.querySelector(`.library .file-row[data-relpath="${CSS.escape(rel)}"]`);
      if (row) {
        window.__noteT0 = performance.now();
        row.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0, clientX: 1, clientY: 1 }));
        window.dispatchEvent(new PointerEvent("pointerup", { bubbles: true, button: 0, clientX: 1, clientY: 1 }));
        return done(true);
      }
      // Down half a screen at a time, and from the top again past the end.
      const box = document.querySelector(".library .lib-scroll");
      if (box) box.scrollTop = box.scrollTop + box.clientHeight >= box.scrollHeight - 1 ? 0 : box.scrollTop + box.clientHeight / 2;
      requestAnimationFrame(() => setTimeout(look, 0));
    };
    look();
  }, relpath);
}

/** Milliseconds from the press of `pressLibraryRow` to the frame after the editor shows `relpath`. */
export function openedAfterPress(browser, waitInPage, relpath) {
  return waitInPage(browser, `opening ${relpath}`, (rel, done) => {
    const wait = () => {
      if (document.querySelector(`.editor[data-relpath="${CSS.escape(rel)}"] .md`)) requestAnimationFrame(() => done(performance.now() - window.__noteT0));
      else setTimeout(wait, 5);
    };
    wait();
  }, relpath);
}

/** Milliseconds from a press of the editor's mode button `label` to the frame after `selector` shows. */
export function switchMode(browser, waitInPage, label, selector) {
  return waitInPage(browser, `the ${label} mode`, (l, sel, done) => {
    const t0 = performance.now();
    const button = [...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes(l));
    if (!button) return done({ failure: `no ${l} button` });
    button.click();
    const wait = () => (document.querySelector(sel) ? requestAnimationFrame(() => done(performance.now() - t0)) : setTimeout(wait, 5));
    wait();
  }, label, selector);
}

/** Milliseconds from a press of the inspector's tab `label` to the frame after `selector` shows in it. */
function switchTab(browser, waitInPage, label, selector) {
  return waitInPage(browser, `the ${label} tab`, (l, sel, done) => {
    const t0 = performance.now();
    const tab = [...document.querySelectorAll(".inspector .insp-tab")].find((b) => b.textContent.trim() === l);
    if (!tab) return done({ failure: `no ${l} tab in the inspector` });
    tab.click();
    const wait = () => (document.querySelector(sel) ? requestAnimationFrame(() => done(performance.now() - t0)) : setTimeout(wait, 5));
    wait();
  }, label, selector);
}

/** Presses the open editor's Preview button, so the next note opened shows its preview first. */
const choosePreview = (browser) => browser.execute(() => [...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes("Preview"))?.click());

const LINKS_SHOWN = ".inspector .insp-scroll .backlinks, .inspector .insp-scroll .empty-hint";

/**
 * A note opened from the library in the mode the editor is in (Preview for a fresh app), then
 * Source, Preview and Split, then the inspector's Links tab; milliseconds of each, from the press
 * to the frame after it shows. The editor is left in Preview and the inspector on Board.
 */
export async function noteSteps(browser, waitInPage, relpath) {
  await choosePreview(browser);
  await pressLibraryRow(browser, relpath);
  const open = await openedAfterPress(browser, waitInPage, relpath);
  const source = await switchMode(browser, waitInPage, "Source", ".editor-scroll .cm-content");
  const preview = await switchMode(browser, waitInPage, "Preview", ".editor-scroll .md");
  const split = await switchMode(browser, waitInPage, "Split", ".editor-split .cm-content");
  const links = await switchTab(browser, waitInPage, "Links", LINKS_SHOWN);
  await switchTab(browser, waitInPage, "Board", ".inspector");
  await switchMode(browser, waitInPage, "Preview", ".editor-scroll .md");
  return { open, source, preview, split, links };
}

/** Per step of `noteSteps`, the figure against the ten-note one; the goal is 1.5x, or 100 ms more. */
export function noteVerdict(big, small) {
  const steps = Object.keys(big).map((name) => {
    const b = big[name];
    const s = small[name];
    // A step at most 100 ms slower meets the goal whatever its ratio: it counts as 1.5 at most.
    return { name, big: b, small: s, ratio: b <= s + 100 ? Math.min(b / s, 1.5) : b / s };
  });
  return { steps, ratio: Math.max(...steps.map((x) => x.ratio)) };
}

let heapReports = 0;
let workers = null;

/**
 * With BENCH_HEAP set and the page's inspector there (BENCH_PROFILE), what the settled page and
 * its workers hold: WebKit's split of the process's memory (the JavaScript heap against the
 * rest) and each heap's biggest holders; BENCH_HEAP=<folder> keeps the snapshots there too.
 */
async function heapReport(page, pss) {
  const n = ++heapReports;
  const mb = (b) => (b / 1e6).toFixed(0);
  const c = await memoryCategories(page);
  console.log(`heap ${n}: Pss ${mb(pss)} MB; ${showCategories(c)}; Pss beyond the JavaScript heap ${mb(pss - (c.javascript ?? 0))} MB`);
  const keep = process.env.BENCH_HEAP !== "1" ? process.env.BENCH_HEAP : null;
  if (keep) mkdirSync(keep, { recursive: true });
  const snapshot = await page.snapshot();
  printHeap(`heap ${n} page`, snapshot, { top: 15 });
  if (keep) writeFileSync(join(keep, `page-${n}.json`), JSON.stringify(snapshot));
  workers ??= await workerChannel(page);
  for (const w of workers.workers) {
    const answer = await workers.send(w.workerId, "Heap.snapshot").catch(() => null);
    if (answer) printHeap(`heap ${n} worker ${w.name || w.workerId}`, JSON.parse(answer.snapshotData), { top: 6 });
  }
}

/** The web process's Pss once five readings two seconds apart lie within 2% (at most `limitMs`). */
export async function settledPss(page, tag, limitMs = 180_000) {
  const from = Date.now();
  const readings = [];
  for (;;) {
    await sleep(2000);
    readings.push(webProcessPss(tag));
    const last = readings.slice(-5);
    if (last.length === 5 && Math.max(...last) <= Math.min(...last) * 1.02) break;
    if (Date.now() - from > limitMs) break;
  }
  await page.gc();
  await sleep(1000);
  const pss = webProcessPss(tag);
  if (process.env.BENCH_HEAP && page.snapshot) await heapReport(page, pss);
  return pss;
}

/** Runs the palette command whose row reads `name`; resolves once the palette has taken it. */
async function paletteCommand(browser, waitInPage, name) {
  await waitInPage(browser, `the palette's ${name}`, (label, done) => {
    document.querySelector(".search-trigger")?.click();
    const from = performance.now();
    const type = () => {
      const input = document.querySelector(".pal-input input");
      if (!input) return performance.now() - from > 10_000 ? done({ failure: "the palette did not open" }) : setTimeout(type, 10);
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
      setter.call(input, label);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      const press = () => {
        const row = [...document.querySelectorAll(".pal-list [role=option], .pal-list button, .pal-list .pal-row")].find((r) => r.textContent.toLowerCase().includes(label));
        if (row) return row.click(), done(true);
        if (performance.now() - from > 20_000) return done({ failure: `no ${label} command in the palette` });
        setTimeout(press, 50);
      };
      press();
    };
    type();
  }, name);
}

/** Resolves once `selector` is in the page (the page is polled, not the driver). */
function shown(browser, waitInPage, what, selector) {
  return waitInPage(browser, what, (sel, done) => {
    const wait = () => (document.querySelector(sel) ? requestAnimationFrame(() => done(true)) : setTimeout(wait, 20));
    wait();
  }, selector);
}

const press = (browser, selector, text) =>
  browser.execute(
    (sel, t) => {
      const el = [...document.querySelectorAll(sel)].find((e) => t === null || e.textContent.includes(t));
      el?.click();
      return !!el;
    },
    selector,
    text ?? null,
  );

const escape = (browser) => browser.execute(() => void (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));

/**
 * Presses up to `want` tick boxes of the composer's picker that are not yet `on`, `perFrame` a
 * frame, scrolling down as it goes (from the top when `fromTop`); resolves how many it pressed.
 */
function toggleSome(browser, waitInPage, want, on, fromTop, perFrame) {
  return waitInPage(browser, "ticking in the composer", (n, turnOn, top, each, done) => {
    const box = document.querySelector(".composer-picker");
    if (!box) return done({ failure: "no composer picker" });
    if (top) box.scrollTop = 0;
    let pressed = 0;
    const step = () => {
      const next = [...box.querySelectorAll("input.checkbox")].filter((b) => b.checked !== turnOn).slice(0, Math.min(each, n - pressed));
      for (const b of next) b.click();
      pressed += next.length;
      if (pressed >= n) return requestAnimationFrame(() => done(pressed));
      if (next.length) return requestAnimationFrame(step);
      if (box.scrollTop + box.clientHeight >= box.scrollHeight - 1) return done(pressed);
      box.scrollTop += box.clientHeight / 2;
      requestAnimationFrame(step);
    };
    step();
  }, want, on, fromTop, perFrame);
}

/**
 * Ticks the first `count` documents of the composer's picker a few a frame, for at most
 * `limitMs`; then unticks them a screenful a frame, so the next round starts with none.
 * Resolves how many it ticked, the milliseconds that took, and the composer's token total then.
 * (The cost of a single tick is the compose step's; here only the fullest selection matters.)
 */
async function composerPicks(browser, waitInPage, count, limitMs) {
  await press(browser, ".btn-compose");
  await shown(browser, waitInPage, "the composer", ".composer-picker");
  const from = Date.now();
  let picked = 0;
  while (picked < count && Date.now() - from < limitMs) {
    const n = await toggleSome(browser, waitInPage, Math.min(50, count - picked), true, picked === 0, 5);
    if (n === 0) break;
    picked += n;
  }
  const pickMs = Date.now() - from;
  const total = await browser.execute(() => document.querySelector(".composer-foot .figure")?.textContent ?? null);
  for (let left = picked, first = true; left > 0; first = false) {
    const n = await toggleSome(browser, waitInPage, left, false, first, 100);
    if (n === 0) break;
    left -= n;
  }
  await press(browser, ".btn-compose");
  return { picked, pickMs, total };
}

/**
 * The views of a session round in order, each opened, used and closed: `run(browser, waitInPage,
 * options)` resolves what the step measured, if anything.
 */
export const sessionSteps = [
  {
    name: "note",
    async run(browser, waitInPage, { relpath }) {
      // The steps before the session may leave the editor in Source mode, which draws no preview.
      await choosePreview(browser);
      await pressLibraryRow(browser, relpath);
      await shown(browser, waitInPage, "the note", `.editor[data-relpath="${relpath.replace(/"/g, '\\"')}"] .md`);
      for (const [mode, sel] of [["Source", ".editor-scroll .cm-content"], ["Split", ".editor-split .cm-content"], ["Preview", ".editor-scroll .md"]]) {
        await switchMode(browser, waitInPage, mode, sel);
      }
      await switchTab(browser, waitInPage, "Links", LINKS_SHOWN);
      await switchTab(browser, waitInPage, "History", ".inspector .insp-scroll");
      await sleep(1000);
      await switchTab(browser, waitInPage, "Board", ".inspector");
    },
  },
  {
    name: "graph",
    async run(browser, waitInPage) {
      await paletteCommand(browser, waitInPage, "graph");
      await shown(browser, waitInPage, "the graph", ".graph-canvas canvas");
      await sleep(3000);
      await escape(browser);
      await until(() => browser.execute(() => !document.querySelector(".graph-canvas")), "the graph did not close", 30_000);
    },
  },
  {
    name: "duplicates",
    async run(browser, waitInPage) {
      await rail(browser, "Analyze");
      await rail(browser, "Doc health");
      await shown(browser, waitInPage, "Doc health", ".dh-cards");
      await press(browser, ".dh-cards .dh-card", "Duplicate content");
      // The comparison of every document runs in a worker and can take minutes on a loaded
      // machine; a failed one says so at once.
      const dupFrom = Date.now();
      const ended = await until(
        () =>
          browser.execute(() => {
            if (document.querySelector(".dup-modal .dup-rows, .dup-modal .dup-empty")) return { shown: true };
            const failed = document.querySelector('.dup-modal .dup-progress[aria-busy="false"] p');
            return failed ? { failed: failed.textContent } : null;
          }),
        "the duplicates report was not shown",
        900_000,
      ).catch(async (err) => {
        const said = await browser.execute(() => document.querySelector(".dup-modal .dup-progress p")?.textContent ?? "no report open");
        throw new Error(`${err.message} (it said "${said}")`);
      });
      if (ended.failed) throw new Error(`the duplicates report was not shown: ${ended.failed}`);
      const duplicatesMs = Date.now() - dupFrom;
      await escape(browser);
      await until(() => browser.execute(() => !document.querySelector(".dup-modal")), "the duplicates report did not close", 30_000);
      return { duplicatesMs };
    },
  },
  {
    name: "composer",
    async run(browser, waitInPage, { picks = 500, pickLimitMs = 240_000 }) {
      await rail(browser, "Build");
      await rail(browser, "Documents");
      return { composer: await composerPicks(browser, waitInPage, picks, pickLimitMs) };
    },
  },
  {
    name: "boards",
    async run(browser) {
      await rail(browser, "Plan");
      for (const tool of ["Tasks", "Features", "Roadmap"]) {
        await rail(browser, tool);
        await sleep(1000);
      }
    },
  },
  {
    name: "send and settings",
    async run(browser, waitInPage) {
      await rail(browser, "Build");
      await rail(browser, "Send");
      await sleep(1500);
      await rail(browser, "Settings");
      await shown(browser, waitInPage, "settings", ".settings-modal");
      await escape(browser);
      await until(() => browser.execute(() => !document.querySelector(".settings-modal")), "settings did not close", 30_000);
      await rail(browser, "Documents");
      await shown(browser, waitInPage, "the library", ".library");
    },
  },
];

/**
 * One round through every view (`sessionSteps`): the library, a note in each mode with its Links
 * and History tabs, the graph, Doc health and its duplicates report, the composer with `picks`
 * documents ticked, the task and feature boards, Send and settings; then back to the library.
 * Resolves what the composer did and the milliseconds of the round.
 */
export async function sessionRound(browser, waitInPage, options) {
  const t0 = Date.now();
  let measured = {};
  for (const step of sessionSteps) measured = { ...measured, ...(await step.run(browser, waitInPage, options)) };
  return { ...measured, ms: Date.now() - t0 };
}
