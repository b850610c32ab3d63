// The tour's pictures of a realistic workspace: 1,500 generated multilingual notes open in the
// real window, photographed into build/artifacts/tour/scale/ (the library, an Arabic, a Japanese
// and a Thai note in Preview and Split, Doc health, the graph, duplicates and the composer's
// picker). The walk checks what the pictures rely on: right-to-left paragraphs run right to
// left, and long names in the lists end in an ellipsis instead of being cut.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { generateNotesWorkspace } from "../../bench/lib/notes-workspace.mjs";
import { ROOT, startApp } from "./lib/app.mjs";
import { libraryCounts, openFromLibrary } from "./lib/library.mjs";
import { homeWith } from "./lib/walk.mjs";
import { startCapturedDisplay } from "./tour/capture.mjs";
import { tourHelpers } from "./tour/steps.mjs";

const NOTES = 1500;
const ARTIFACTS = join(ROOT, "build", "artifacts", "tour", "scale");
const LONG = 120_000;

const until = (browser, fn, message, ...args) =>
  browser.waitUntil(async () => browser.execute(fn, ...args), { timeout: LONG, interval: 100, timeoutMsg: message });

describe("the tour of a workspace of 1,500 multilingual notes", () => {
  let root, home, app, display, notes;
  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-tour-scale-")));
    const ws = join(root, "notes");
    notes = generateNotesWorkspace({ root: ws, count: NOTES, seed: 2 }).notes;
    home = homeWith({ "vantrel-workspace": { recents: [], lastPath: ws } }, join(root, "home"));
    display = await startCapturedDisplay();
    app = await startApp({ home, env: { DISPLAY: display.display } });
    await app.browser.setTimeout({ script: LONG });
    rmSync(ARTIFACTS, { recursive: true, force: true });
    mkdirSync(ARTIFACTS, { recursive: true });
  });
  after(async () => {
    await app?.stop();
    display?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("the library, notes in three scripts, Doc health, the graph, duplicates and the composer with a selection", async () => {
    const { browser } = app;
    const t = tourHelpers(browser);
    const rect = await browser.getWindowRect();
    let n = 0;
    const shot = async (name) => {
      await t.settle();
      await display.stableScreenshot(join(ARTIFACTS, `${String(++n).padStart(2, "0")}-${name}.png`), rect);
    };

    await libraryCounts(browser, NOTES, LONG);
    await shot("library");

    for (const [code, script] of [["ar", "arabic"], ["ja", "japanese"], ["th", "thai"]]) {
      const note = notes.find((x) => x.path.startsWith(`${code}/`) && x.bytes > 2000);
      await until(browser, scrollLibraryTo, `no library row for ${note.path}`, note.path);
      await openFromLibrary(browser, note.path, LONG);
      for (const mode of ["Preview", "Split"]) {
        await browser.execute((m) => [...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes(m))?.click(), mode);
        await until(browser, () => !!document.querySelector(".editor .md p"), `no rendered ${note.path}`);
        await shot(`${script}-${mode.toLowerCase()}`);
        if (code === "ar") {
          // A paragraph whose first letter is Arabic runs right to left (one that opens with a Latin link need not).
          const directions = await browser.execute(() =>
            [...document.querySelectorAll(".editor .md p")]
              .filter((p) => /^[^\p{L}]*[\u0600-\u06ff]/u.test(p.textContent))
              .map((p) => getComputedStyle(p).direction),
          );
          assert.ok(directions.length > 0 && directions.every((d) => d === "rtl"), `Arabic paragraphs run ${directions.join(", ")}`);
        }
      }
    }
    assert.deepEqual(await browser.execute(cutNames), [], "names cut without an ellipsis");

    await t.go("Analyze", "Doc health");
    await t.shown(".dh-cards");
    await shot("doc-health");
    assert.deepEqual(await browser.execute(cutNames), [], "names cut without an ellipsis");

    await t.click("Wikilink graph", ".tool-view");
    await until(browser, () => /\d links/.test(document.querySelector(".graph-head .muted")?.textContent ?? ""), "the graph did not count its links");
    await shot("graph");
    await t.escape('[role="dialog"][aria-label="Flow"]');

    await t.click("Duplicate content", ".tool-view");
    await until(browser, () => !!document.querySelector('[role="dialog"][aria-label="Duplicate content"]') && !document.querySelector(".dup-progress"), "the duplicates report did not come in");
    await shot("duplicates");
    assert.deepEqual(await browser.execute(cutNames), [], "names cut without an ellipsis");
    await t.escape('[role="dialog"][aria-label="Duplicate content"]');

    await t.click("Compose context", ".topbar");
    await t.shown('[role="dialog"][aria-label="Compose context"]');
    await shot("composer");
    assert.deepEqual(await browser.execute(cutNames), [], "names cut without an ellipsis");
    // The statistics of a selection: its composition, redundancy and readability.
    await browser.execute(() => [...document.querySelectorAll(".composer-modal .composer-picker input.checkbox")].slice(0, 12).forEach((c) => c.click()));
    await until(browser, () => document.querySelectorAll(".composer-modal .cs-row").length >= 12, "the statistics of the selection were not drawn", LONG);
    await shot("composer-picked");
    assert.deepEqual(await browser.execute(cutNames), [], "names cut without an ellipsis");
    await t.escape('[role="dialog"][aria-label="Compose context"]');
  });
});

/** In the page: brings the library row of `rel` into view, scrolling a screen a call; true once it is. */
function scrollLibraryTo(rel) {
  const row = document.querySelector(`.library .file-row[data-relpath="${CSS.escape(rel)}"]`);
  if (row) {
    row.scrollIntoView({ block: "center" });
    return true;
  }
  const box = [...document.querySelectorAll(".library *")].find((e) => e.scrollHeight > e.clientHeight + 40 && /auto|scroll/.test(getComputedStyle(e).overflowY));
  if (!box) return false;
  box.scrollTop = box.scrollTop + box.clientHeight >= box.scrollHeight - 2 ? 0 : box.scrollTop + box.clientHeight * 0.8;
  return false;
}

/** In the page: text of one line that runs past its box with neither an ellipsis nor a scroll. */
function cutNames() {
  const cut = [];
  for (const el of document.querySelectorAll("body *")) {
    if (el.children.length || !el.textContent.trim() || !el.getClientRects().length) continue;
    const s = getComputedStyle(el);
    if (s.whiteSpace !== "nowrap" || el.scrollWidth <= el.clientWidth + 1 || s.display === "inline") continue;
    if (s.textOverflow === "ellipsis" || !/hidden|clip/.test(s.overflowX)) continue;
    cut.push(`${el.className || el.tagName}: ${el.textContent.trim().slice(0, 40)}`);
  }
  return cut.slice(0, 10);
}
