// The library's bulk bar in the real window: a move of many ticked notes keeps the bar, with how
// far it is, until the whole move has ended, and every file arrives in the folder.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { click, startApp, waitFor, waitForDisk } from "./lib/app.mjs";

const COUNT = 40;
const names = Array.from({ length: COUNT }, (_, i) => `note-${String(i).padStart(2, "0")}.md`);

describe("the library's bulk bar", () => {
  let root, home, app, ws;
  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bulk-")));
    ws = join(root, "Shelf");
    mkdirSync(join(ws, "inbox"), { recursive: true });
    mkdirSync(join(ws, "archive"));
    names.forEach((name, i) => writeFileSync(join(ws, "inbox", name), `# Note ${i}\n\nLinks to [[note-${String((i + 1) % COUNT).padStart(2, "0")}]].\n`));
    home = mkdtempSync(join(tmpdir(), "vantrel-bulk-home-"));
    mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [], lastPath: ws }, version: 0 }) }),
    );
    app = await startApp({ home });
    await waitFor(app.browser, () => document.querySelector(".app-shell .crumb.proj")?.textContent === "Shelf", "the workspace shell was not shown");
  });
  after(async () => {
    await app?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it(`moves ${COUNT} ticked notes with the bar and its progress shown until the end`, async () => {
    const { browser } = app;
    await click(browser, '.app-rail [aria-label="Build"]');
    await waitFor(browser, (n) => document.querySelectorAll(".library .file-row[data-relpath]").length >= n, "the library did not list the notes", COUNT);
    await browser.execute(() => document.querySelector(".library .file-row[data-relpath] .row-check").click());
    await waitFor(browser, () => !!document.querySelector(".lib-bulk"), "no bulk bar after a tick");
    await browser.execute(() => [...document.querySelectorAll(".lib-bulk button")].find((b) => b.textContent.trim() === "Select all").click());
    await waitFor(browser, (n) => document.querySelector(".lib-bulk span")?.textContent === `${n} selected`, "Select all did not tick every note", COUNT);
    await click(browser, '.lib-bulk [title="Move to folder"]');
    await waitFor(browser, () => [...document.querySelectorAll(".lib-bulk .row-menu-item")].some((b) => b.textContent.trim() === "archive"), "the Move menu does not offer archive");

    // Every 16 ms from the press until a toast: is the bar there, and what does it say.
    const frames = await browser.executeAsync((done) => {
      const seen = [];
      const look = () => {
        const toast = [...document.querySelectorAll(".toast")].find((t) => /Moved|Failed|Already/.test(t.textContent));
        seen.push({ bar: !!document.querySelector(".lib-bulk"), said: document.querySelector(".lib-bulk-progress")?.textContent ?? null, toast: toast?.textContent.trim() ?? null });
        if (toast || seen.length > 600) done(seen);
        else setTimeout(look, 16);
      };
      [...document.querySelectorAll(".lib-bulk .row-menu-item")].find((b) => b.textContent.trim() === "archive").click();
      look();
    });

    const end = frames.findIndex((f) => f.toast);
    assert.ok(end > 0, `no toast in ${frames.length} looks: ${JSON.stringify(frames.slice(-3))}`);
    assert.equal(frames[end].toast, `Moved ${COUNT} documents to archive`);
    assert.deepEqual(frames.slice(0, end).filter((f) => !f.bar), [], "the bar left before the move ended");
    const said = frames.slice(0, end).map((f) => f.said);
    assert.ok(said.every((t) => /^Moving \d+ of 40…$/.test(t)), `the bar said ${JSON.stringify([...new Set(said)])}`);
    const done = said.map((t) => Number(t.match(/\d+/)[0]));
    assert.deepEqual(done, [...done].sort((a, b) => a - b), "the progress went back");

    await waitForDisk(() => names.every((n) => existsSync(join(ws, "archive", n))), "not every file arrived");
    assert.deepEqual(readdirSync(join(ws, "inbox")), []);
    assert.equal(readFileSync(join(ws, "archive", "note-07.md"), "utf8"), "# Note 7\n\nLinks to [[note-08]].\n");
    await waitFor(browser, (n) => document.querySelectorAll('.library .file-row[data-relpath^="archive/"]').length === n, "the library does not list the moved notes", COUNT);
    await waitFor(browser, () => !document.querySelector(".lib-bulk"), "the bar stayed after the move");
  });
});
