// A generated notes folder of 1,500 multilingual notes in the real window: typing into a note
// draws neither the workspace shell nor the library, and the library draws only the rows in view.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { generateNotesWorkspace } from "../../bench/lib/notes-workspace.mjs";
import { startApp } from "./lib/app.mjs";
import { libraryCounts, openFromLibrary } from "./lib/library.mjs";

const NOTES = 1500;

const until = async (browser, fn, message, timeout, ...args) =>
  browser.waitUntil(async () => browser.execute(fn, ...args), { timeout, interval: 100, timeoutMsg: message });

// In the page: the nearest component of each element found by `selector`, with the props and
// hook objects it has now. React makes new ones whenever it runs a component again, so a later
// look that finds other ones means the component was drawn again.
function markComponents(name, selector) {
  const fiberOf = (el) => el[Object.keys(el).find((k) => k.startsWith("__reactFiber$"))];
  const COMPONENT_TAGS = new Set([0, 1, 11, 14, 15]);
  const marks = [];
  for (const el of document.querySelectorAll(selector)) {
    let fiber = fiberOf(el);
    while (fiber && !COMPONENT_TAGS.has(fiber.tag)) fiber = fiber.return;
    if (!fiber || marks.some((m) => m.fiber === fiber || m.fiber === fiber.alternate)) continue;
    const seen = new Set([fiber.memoizedProps, fiber.memoizedState, fiber.alternate?.memoizedProps, fiber.alternate?.memoizedState]);
    marks.push({ fiber, seen });
  }
  (window.__renderMarks ??= {})[name] = marks;
  return marks.length;
}
function drawnAgain(name) {
  return window.__renderMarks[name].filter(({ fiber, seen }) =>
    [fiber.memoizedProps, fiber.memoizedState, fiber.alternate?.memoizedProps, fiber.alternate?.memoizedState].some((v) => v != null && !seen.has(v)),
  ).length;
}

describe("a workspace of 1,500 notes", () => {
  let root, home, app, ws, notes;
  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-scale-")));
    ws = join(root, "notes");
    notes = generateNotesWorkspace({ root: ws, count: NOTES, seed: 2 }).notes;
    home = join(root, "home");
    mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [], lastPath: ws }, version: 0 }) }),
    );
    app = await startApp({ home });
    await app.browser.setTimeout({ script: 60_000 });
  });
  after(async () => {
    await app?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("lists every note, drawing only the library rows in view", async () => {
    const { browser } = app;
    await libraryCounts(browser, NOTES, 300_000);
    const drawn = await browser.execute(() => document.querySelectorAll(".library .file-row").length);
    assert.ok(drawn > 0 && drawn < 300, `the library drew ${drawn} rows of ${NOTES}`);
  });

  it("typing into a note draws neither the shell nor the library", async () => {
    const { browser } = app;
    const relpath = await browser.execute(() => document.querySelector(".library .file-row")?.dataset.relpath);
    assert.ok(notes.some((n) => n.path === relpath), `the first row ${relpath} is a generated note`);
    await openFromLibrary(browser, relpath, 60_000);
    await browser.execute(() => [...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes("Source"))?.click());
    await until(browser, () => !!document.querySelector(".editor .cm-content"), "no source editor", 30_000);
    await browser.execute(() => {
      const content = document.querySelector(".cm-content");
      content.focus();
      getSelection().selectAllChildren(content);
      getSelection().collapseToEnd();
    });
    // Let the open settle (its own renders are not typing).
    await browser.pause(1500);

    assert.equal(await browser.execute(markComponents, "shell", ".app-shell"), 1);
    assert.ok((await browser.execute(markComponents, "library", ".library .file-row, .library .lib-head")) > 0);
    await browser.execute(markComponents, "editor", ".editor .editor-bar");
    // Letters that never repeat: the driver can drop a repeated key.
    await browser.keys(["q", "w", "e", "r", "t", "y"]);
    await until(browser, () => document.querySelector(".cm-content")?.textContent.includes("qwert"), "the keys did not reach the editor", 30_000);

    // The probe sees renders: the editor itself was drawn for the keys.
    assert.ok((await browser.execute(drawnAgain, "editor")) > 0, "the editor was not seen drawn again");
    assert.equal(await browser.execute(drawnAgain, "shell"), 0, "the workspace shell was drawn again on a keystroke");
    assert.equal(await browser.execute(drawnAgain, "library"), 0, "a library row was drawn again on a keystroke");
  });

  it("the palette answers from the index once it has moved to a fresh worker, and the index takes in a new note", async () => {
    const { browser } = app;
    await browser.keys(["Escape"]);
    await browser.keys(["Control", "k"]);
    await until(browser, () => document.querySelector(".pal-list")?.getAttribute("data-index") === "ready", "the index was not built", 120_000);
    await browser.keys(["Escape"]);
    // A workspace this size moves its index to a fresh worker a couple of seconds after it is built.
    await browser.pause(4000);
    writeFileSync(join(ws, "vortex.md"), "# Vortex\n\nA quiverwort grows here.\n");
    await browser.keys(["Control", "k"]);
    await until(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not take the focus", 10_000);
    // Letters that never repeat: the driver can drop a repeated key.
    await browser.keys("quiverwort".split(""));
    await until(
      browser,
      () =>
        document.querySelector(".pal-list")?.getAttribute("data-answered") === "quiverwort" &&
        [...document.querySelectorAll(".pal-item .pal-name strong")].some((n) => n.textContent === "vortex.md"),
      "the palette did not find the new note by a word of its body",
      60_000,
    );
    assert.equal(await browser.execute(() => document.querySelector(".pal-list").getAttribute("data-index-in")), "worker");
    await browser.keys(["Escape"]);
  });
});
