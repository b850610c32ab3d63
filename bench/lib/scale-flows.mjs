// The flows of bench/scale.mjs that act on many notes at once through the real window: ticking
// notes one by one in the composer, moving ticked notes from the library's bulk bar, and renaming
// a note that many others link to. Each step times itself inside the page (`window.__scale`,
// bench/lib/page-probes.mjs) and leaves the workspace as it found it.
import { mkdirSync, readdirSync, readFileSync, renameSync } from "node:fs";
import { join } from "node:path";
import { GptEncoding } from "gpt-tokenizer/GptEncoding";
import ranks from "gpt-tokenizer/bpeRanks/o200k_base";
import { settleDisk, sleep, until } from "./common.mjs";
import { checked } from "./inject.mjs";

/** The folder the move step moves notes into: made before the app lists the workspace. */
export const MOVE_FOLDER = "moved";
/** How long one driver request follows the bulk move's bar before it hands back. */
const MOVE_TURN_MS = 60_000;

export function prepareFlows(root) {
  mkdirSync(join(root, MOVE_FOLDER), { recursive: true });
}

/**
 * Runs `fn(...args, done)` in the page and resolves what it hands `done`; a `{ failure }` is
 * thrown. It answers within PAGE_WAIT_MS, also when what it waits for never comes: a driver
 * request left open longer than the client's own limit (two minutes) ends the whole run with a
 * bare time-out that names no step.
 */
export const PAGE_WAIT_MS = 90_000;
export async function pageWait(browser, what, fn, ...args) {
  const r = await browser.executeAsync(
    (src, a, label, limit, done) => {
      let settled = false;
      const finish = (v) => {
        if (settled) return;
        settled = true;
        done(v);
      };
      setTimeout(() => finish({ failure: `${label}: nothing after ${limit / 1000} s` }), limit);
      (0, eval)(`(${src})`)(...a, finish);
    },
    String(fn),
    args,
    what,
    PAGE_WAIT_MS,
  );
  return checked(r);
}
/**
 * The Documents tool: its space, then the tool itself, since pressing the space a view of it
 * already shows (Prompts, say) keeps that view.
 */
export async function showDocuments(browser) {
  await browser.execute(() => document.querySelector('.app-rail [aria-label="Build"]')?.click());
  await browser.execute(() => document.querySelector('.app-rail [aria-label="Documents"]')?.click());
  await until(() => browser.execute(() => !!document.querySelector(".library .lib-scroll")), "no library");
}

/**
 * Opens the composer and ticks `count` notes one after another in the picker's order, each once
 * the last one was drawn. Resolves each tick's time to its next frame and the longest
 * main-thread task meanwhile, the ticked relpaths in order, and the total the footer shows.
 */
export async function composeTicks(browser, count) {
  await browser.execute(() => document.querySelector(".btn-compose")?.click());
  // The counts wait for the token encoder; the footer's figure is drawn once they are final.
  await until(() => browser.execute(() => !!document.querySelector(".composer-modal .composer-foot .figure")), "the composer did not count", 120_000);
  const ticks = [];
  const BATCH = 20;
  while (ticks.length < count) {
    const part = await pageWait(
      browser,
      `ticks ${ticks.length + 1}-${ticks.length + BATCH}`,
      (n, done) => {
        const box = document.querySelector(".composer-modal .composer-picker");
        const out = [];
        let scrolls = 0;
        const next = () => {
          if (out.length === n) return done(out);
          const box2 = document.querySelector(".composer-modal .composer-picker") ?? box;
          const cb = [...box2.querySelectorAll("input.checkbox")].find((c) => !c.checked);
          if (!cb) {
            if (scrolls++ > 400) return done({ failure: "no unticked row in the picker" });
            box2.scrollTop += box2.clientHeight / 2;
            return requestAnimationFrame(() => setTimeout(next, 0));
          }
          scrolls = 0;
          const relpath = cb.getAttribute("aria-label");
          window.__scale.watch();
          const t0 = performance.now();
          cb.click();
          requestAnimationFrame(() =>
            setTimeout(() => {
              out.push({ relpath, ms: performance.now() - t0, longest: window.__scale.stop() });
              next();
            }, 0),
          );
        };
        next();
      },
      Math.min(BATCH, count - ticks.length),
    );
    ticks.push(...part);
  }
  const shown = await browser.execute(() => document.querySelector(".composer-modal .composer-foot .figure")?.textContent ?? "");
  await browser.execute(() => [...document.querySelectorAll(".composer-modal button")].find((b) => b.textContent.trim() === "Close")?.click());
  return { ticks, shownTotal: Number(shown.replace(/[^0-9]/g, "")) };
}

/** The ticks taken with the selection at its fullest: the last ten. */
export const lastTicks = (compose) => compose.ticks.slice(-10);

let encoder = null;
/**
 * The tokens of the assembled context of `relpaths` in `root`, worked out here from the files,
 * apart from the app: each note as "## <relpath>", a blank line, its text without leading and
 * trailing spaces, tabs and line breaks, and a line break; a blank line between notes.
 */
export function expectedTotal(root, relpaths) {
  encoder ??= GptEncoding.getEncodingApi("o200k_base", () => ranks);
  const text = relpaths
    .map((r) => `## ${r}\n\n${readFileSync(join(root, r), "utf8").replace(/^[ \t\r\n]+|[ \t\r\n]+$/g, "")}\n`)
    .join("\n\n");
  return text === "" ? 0 : encoder.countTokens(text, { disallowedSpecial: new Set() });
}

/**
 * Ticks `count` notes of distinct names in the library (fewer where the workspace has fewer
 * names), then moves them from the bulk bar into
 * `MOVE_FOLDER`. Resolves the whole time from the menu's press until the bar has gone, the
 * longest main-thread task meanwhile, the progress texts the bar showed, and how many files
 * arrived; the notes are then put back where they were.
 */
export async function bulkMove(browser, root, count) {
  await showDocuments(browser);
  await browser.execute(() => {
    const box = document.querySelector(".library .lib-scroll");
    box.scrollTop = 0;
  });
  const picked = [];
  while (picked.length < count) {
    const part = await pageWait(
      browser,
      `selecting notes ${picked.length + 1}-`,
      (taken, n, folder, done) => {
        const names = new Set(taken.map((p) => p.slice(p.lastIndexOf("/") + 1)));
        const out = [];
        let scrolls = 0;
        const next = () => {
          if (out.length === n) return done({ rows: out });
          const box = document.querySelector(".library .lib-scroll");
          const row = [...box.querySelectorAll(".file-row[data-relpath]")].find((r) => {
            const p = r.dataset.relpath;
            const name = p.slice(p.lastIndexOf("/") + 1);
            return !r.classList.contains("selected") && !names.has(name) && !p.startsWith(folder + "/");
          });
          if (!row) {
            // A small workspace may hold fewer distinct names: the move takes those it has.
            if (scrolls++ > 400) return done({ rows: out, exhausted: true });
            box.scrollTop += box.clientHeight / 2;
            return requestAnimationFrame(() => setTimeout(next, 0));
          }
          scrolls = 0;
          const p = row.dataset.relpath;
          names.add(p.slice(p.lastIndexOf("/") + 1));
          out.push(p);
          row.querySelector(".row-check").click();
          requestAnimationFrame(() => setTimeout(next, 0));
        };
        next();
      },
      picked,
      Math.min(50, count - picked.length),
      MOVE_FOLDER,
    );
    picked.push(...part.rows);
    if (part.exhausted) break;
  }
  const selected = await browser.execute(() => document.querySelector(".lib-bulk span")?.textContent ?? "");
  if (selected !== `${picked.length} selected`) throw new Error(`the bulk bar says "${selected}"`);
  await browser.execute(() => document.querySelector('.lib-bulk [title="Move to folder"]')?.click());
  // The bar is followed in the page in turns shorter than one driver request may last, so a
  // move that takes minutes (a big workspace on a busy machine) is timed, not cut off.
  const follow = (start) =>
    pageWait(
      browser,
      start ? "the bulk move" : "the bulk move, still under way",
      (folder, limit, first, done) => {
        if (first) {
          const item = [...document.querySelectorAll(".lib-bulk .row-menu-item")].find((b) => b.textContent.trim() === folder);
          if (!item) return done({ failure: `no ${folder} in the Move menu` });
          window.__scaleMove = { seen: [], t0: 0, shown: false };
          window.__scale.watch();
          window.__scaleMove.t0 = performance.now();
          item.click();
        }
        const move = window.__scaleMove;
        const from = performance.now();
        const wait = () => {
          const status = document.querySelector(".lib-bulk-progress");
          // The bar comes up a frame or more after the click (later still while profiled): the
          // move has not ended before it was seen once, for up to three seconds.
          if (!status && !move.shown && performance.now() - move.t0 < 3000) return setTimeout(wait, 5);
          if (status) {
            move.shown = true;
            if (move.seen.at(-1) !== status.textContent) move.seen.push(status.textContent);
            if (performance.now() - from > limit) return done({ pending: true });
            return setTimeout(wait, 5);
          }
          const ms = performance.now() - move.t0;
          requestAnimationFrame(() => setTimeout(() => done({ ms, longest: window.__scale.stop(), seen: move.seen }), 0));
        };
        wait();
      },
      MOVE_FOLDER,
      MOVE_TURN_MS,
      start,
    );
  let result = await follow(true);
  for (let turn = 0; result.pending && turn < 10; turn++) result = await follow(false);
  if (result.pending) throw new Error("the bulk move did not end within ten minutes");
  const arrived = readdirSync(join(root, MOVE_FOLDER)).filter((n) => n.endsWith(".md")).length;
  for (const p of picked) {
    try {
      renameSync(join(root, MOVE_FOLDER, p.slice(p.lastIndexOf("/") + 1)), join(root, p));
    } catch {
      // Not moved: it is still where it was.
    }
  }
  return { ...result, arrived, count: picked.length };
}

/**
 * Renames the note at `relpath` to `to` through its row menu and the rename dialog. Resolves the
 * time from the dialog's Rename to the frame after the "Renamed to" toast, and the longest
 * main-thread task meanwhile.
 */
export async function renameNote(browser, relpath, to) {
  await showDocuments(browser);
  await until(
    () =>
      browser.execute((rel) => {
        const row = document.querySelector(`.library .file-row[data-relpath="${CSS.escape(rel)}"]`);
        if (row) {
          row.querySelector(".row-menu-btn").click();
          return true;
        }
        const box = document.querySelector(".library .lib-scroll");
        box.scrollTop += box.clientHeight / 2;
        if (box.scrollTop + box.clientHeight >= box.scrollHeight) box.scrollTop = 0;
        return false;
      }, relpath),
    `the library never drew ${relpath}`,
  );
  await until(
    () => browser.execute(() => {
      const item = [...document.querySelectorAll(".row-menu-item")].find((b) => b.textContent.includes("Rename"));
      item?.click();
      return !!item;
    }),
    "no Rename in the row menu",
  );
  await until(() => browser.execute(() => !!document.querySelector(".dialog-body input.input")), "no rename dialog");
  settleDisk();
  return pageWait(
    browser,
    `renaming ${relpath}`,
    (target, done) => {
      const input = document.querySelector(".dialog-body input.input");
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, target);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      setTimeout(() => {
        const button = [...document.querySelectorAll(".dialog-scrim button, .dialog-panel button")].find((b) => b.textContent.trim() === "Rename");
        if (!button) return done({ failure: "no Rename button" });
        window.__scale.watch();
        const t0 = performance.now();
        button.click();
        const wait = () => {
          const toast = [...document.querySelectorAll(".toast")].find((t) => t.textContent.includes("Renamed to"));
          if (!toast) return setTimeout(wait, 2);
          const ms = performance.now() - t0;
          requestAnimationFrame(() => setTimeout(() => done({ ms: performance.now() - t0, toastMs: ms, longest: window.__scale.stop() }), 0));
        };
        wait();
      }, 50);
    },
    to,
  );
}

const AFTERMATH_MS = 3000;

/**
 * `renameNote` to "<name>-renamed.md" and back again; resolves the mean time of the two (each one
 * rename of the same note, so one late frame weighs half) and the longer of their longest tasks.
 */
export async function renameTwice(browser, relpath) {
  // What the app still does after the step before is over first. After a bulk move, the watch
  // reports of its 600 paths queue host calls ahead of the rename's: each old path is asked
  // after, each new one read back to tell its echo; one rename's read came 35 ms late.
  await sleep(AFTERMATH_MS);
  const renamed = relpath.replace(/\.md$/, "-renamed.md");
  const first = await renameNote(browser, relpath, renamed);
  // The toast of the first rename must be gone, or the second would be seen as done at once.
  await until(() => browser.execute(() => ![...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("Renamed to"))), "the toast stayed", 30_000);
  const second = await renameNote(browser, renamed, relpath);
  return { ms: (first.ms + second.ms) / 2, longest: Math.max(first.longest, second.longest), each: [first.ms, second.ms] };
}
