// The planning, prompt and composer views in the real window: what their dialogs create reaches
// the workspace's list files, and the pages of the new records open.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { click, clickButton, startApp, waitFor, waitForDisk } from "./lib/app.mjs";
import { newTask } from "./lib/walk.mjs";

const viewShown = (browser, view) =>
  waitFor(browser, (v) => !!document.querySelector(`.view-row [data-view="${v}"]`), `${view} was not shown`, view);
/** The records of a workspace list file such as `.vantrel/tasks.json` ({ items: [...] }). */
const listOnDisk = (ws, name, key = "items") => JSON.parse(readFileSync(join(ws, ".vantrel", `${name}.json`), "utf8"))[key];

describe("planning, prompt and composer views", () => {
  let root, home, app, ws, productId;
  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-views-")));
    ws = join(root, "Atlas");
    mkdirSync(join(ws, "docs"), { recursive: true });
    writeFileSync(join(ws, "docs", "vision.md"), "# Vision\n\nA workspace that keeps planning next to the documents it talks about.\n");
    writeFileSync(join(ws, "docs", "notes.md"), "# Notes\n\nShort.\n");
    home = mkdtempSync(join(tmpdir(), "vantrel-views-home-"));
    mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [], lastPath: ws }, version: 0 }) }),
    );
    app = await startApp({ home });
    await waitFor(app.browser, () => document.querySelector(".app-shell .crumb.proj")?.textContent === "Atlas", "the workspace shell was not shown");
    const global = join(ws, ".vantrel", "global.json");
    await waitForDisk(() => !!JSON.parse(readFileSync(global, "utf8")).activeProductId, "no active product was recorded");
    productId = JSON.parse(readFileSync(global, "utf8")).activeProductId;
  });
  after(async () => {
    await app?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("a task made with New task is listed, written to tasks.json, and opens on its page", async () => {
    const { browser } = app;
    // Creating opens the new task's page.
    await newTask(browser, "Wire the snapshot store");
    assert.equal(await browser.execute(() => document.querySelector(".task-page-title")?.value), "Wire the snapshot store");
    await waitForDisk(() => listOnDisk(ws, "tasks").length === 1, "the task was not written to tasks.json");
    const [stored] = listOnDisk(ws, "tasks");
    assert.deepEqual(
      { title: stored.title, productId: stored.productId, status: stored.status, priority: stored.priority },
      { title: "Wire the snapshot store", productId, status: "todo", priority: "med" },
    );

    await click(browser, '.app-rail [aria-label="Tasks"]');
    await waitFor(browser, (id) => !!document.querySelector(`.tasks-view .task-row[data-task-id="${id}"]`), "the list did not show the task", stored.id);
    assert.match(await browser.execute((id) => document.querySelector(`.task-row[data-task-id="${id}"] .task-title`).textContent, stored.id), /^Wire the snapshot store/);
    await click(browser, `.tasks-view .task-row[data-task-id="${stored.id}"]`);
    await viewShown(browser, "TaskDetail");
    assert.equal(await browser.execute(() => document.querySelector(".task-page-title")?.value), "Wire the snapshot store");
  });

  it("a release made with New release is written with its bugfix and its page opens from the roadmap", async () => {
    const { browser } = app;
    await click(browser, '.app-rail [aria-label="Plan"]');
    await click(browser, '.app-rail [aria-label="Roadmap"]');
    await viewShown(browser, "RoadmapView");
    await clickButton(browser, ".tool-view", "New release");
    const dialog = '[role="dialog"][aria-label="New release"]';
    await waitFor(browser, (d) => !!document.querySelector(d), "the New release dialog did not open", dialog);
    const version = await browser.$(`${dialog} input[aria-label="Version"]`);
    await version.clearValue();
    await version.setValue("2.4.0");
    await (await browser.$(`${dialog} input[aria-label="Name"]`)).setValue("Offline sync");
    await clickButton(browser, dialog, "Create release");

    await viewShown(browser, "ReleaseDetail");
    assert.equal(await browser.execute(() => document.querySelector(".rel-version-input")?.value), "2.4.0");
    await waitForDisk(() => listOnDisk(ws, "releases").some((r) => r.version === "2.4.0"), "the release was not written to releases.json");
    const stored = listOnDisk(ws, "releases").find((r) => r.version === "2.4.0");
    assert.deepEqual({ name: stored.name, productId: stored.productId, status: stored.status }, { name: "Offline sync", productId, status: "planned" });
    // The release's bugfix is written beside it.
    await waitForDisk(() => listOnDisk(ws, "bugfixes").some((b) => b.releaseId === stored.id), "the release's bugfix was not written to bugfixes.json");

    await click(browser, '.app-rail [aria-label="Roadmap"]');
    await viewShown(browser, "RoadmapView");
    await waitFor(browser, () => [...document.querySelectorAll(".release-table-row")].some((c) => c.textContent.includes("Offline sync")), "the roadmap did not show the release");
    await browser.execute(() => [...document.querySelectorAll(".release-table-row")].find((c) => c.textContent.includes("Offline sync")).click());
    await viewShown(browser, "ReleaseDetail");
    assert.equal(await browser.execute(() => document.querySelector(".rel-version-input")?.value), "2.4.0");
  });

  it("a prompt card typed and saved on Prompts is written to prompts.json", async () => {
    const { browser } = app;
    await click(browser, '.app-rail [aria-label="Build"]');
    await click(browser, '.app-rail [aria-label="Prompts"]');
    await viewShown(browser, "PromptsView");
    await clickButton(browser, ".prompts-view", "New prompt");
    const editor = '.prompt-editor-modal[aria-label="New prompt"]';
    await waitFor(browser, (e) => !!document.querySelector(`${e} .card-editor-instruction`), "the card editor did not open", editor);
    await (await browser.$(`${editor} input[aria-label="Title"]`)).setValue("Review the plan");
    await (await browser.$(`${editor} textarea.card-editor-instruction`)).setValue("List the risks of the plan.");
    await clickButton(browser, editor, "Save");
    await waitFor(browser, () => !document.querySelector(".prompt-editor-modal"), "Save did not close the editor");

    await waitForDisk(() => listOnDisk(ws, "prompts", "prompts").some((c) => c.title === "Review the plan"), "the card was not written to prompts.json");
    const cards = listOnDisk(ws, "prompts", "prompts");
    assert.equal(cards.length, 1, "one save made more than one card");
    assert.equal(cards[0].body, "List the risks of the plan.");
    await waitFor(browser, () => [...document.querySelectorAll(".pb-card")].some((c) => c.textContent.includes("Review the plan")), "the board did not show the card");
  });

  it("the composer lists the documents and counts the tokens of the selected one", async () => {
    const { browser } = app;
    await click(browser, '.app-rail [aria-label="Build"]');
    await click(browser, ".btn-compose");
    const composer = '[role="dialog"][aria-label="Compose context"]';
    await waitFor(browser, (c) => document.querySelectorAll(`${c} .pick-row`).length === 2, "the composer did not list both documents", composer);
    const figure = () => browser.execute((c) => document.querySelector(`${c} .token-meter .figure`).textContent, composer);
    assert.equal(await figure(), "0");
    // The dialog keeps its size and place as documents are ticked, and its two actions match.
    const layout = () =>
      browser.execute((c) => {
        const { x, y, width, height } = document.querySelector(c).getBoundingClientRect();
        const action = (name) => [...document.querySelectorAll(`${c} .composer-actions button`)].find((b) => b.textContent.includes(name)).getBoundingClientRect().height;
        return { x, y, width, height, copy: action("Copy"), handOff: action("Hand off") };
      }, composer);
    const before = await layout();
    await browser.execute((c) => document.querySelector(`${c} .pick-row [aria-label="docs/vision.md"]`).closest(".pick-row").click(), composer);
    await waitFor(browser, (c) => document.querySelector(`${c} [aria-label="docs/vision.md"]`).checked === true, "the document was not selected", composer);
    await waitFor(browser, (c) => Number(document.querySelector(`${c} .token-meter .figure`).textContent.replace(/,/g, "")) > 0, "the selected document counted no tokens", composer);
    assert.match(await browser.execute((c) => document.querySelector(`${c} .token-meter-label`).textContent, composer), /· 1 doc$/);
    const ticked = await layout();
    assert.deepEqual(ticked, before);
    assert.equal(ticked.copy, ticked.handOff);
    // The statistics column takes the body's whole height beside the picker (its size comes from
    // the grid, not from its lists) and shows the ticked document's share within it.
    const column = await browser.execute((c) => {
      const box = (el) => el.getBoundingClientRect();
      const body = box(document.querySelector(`${c} .composer-body`));
      const stats = document.querySelector(`${c} .composer-stats`);
      const row = [...stats.querySelectorAll(".cs-row")].find((r) => r.textContent.includes("vision.md"));
      const shown = row ? box(row) : null;
      const s = box(stats);
      return {
        fills: Math.round(s.height) === Math.round(body.height) && Math.round(s.top) === Math.round(body.top),
        rowInside: !!shown && shown.height > 0 && shown.top >= s.top && shown.bottom <= s.bottom,
      };
    }, composer);
    assert.deepEqual(column, { fills: true, rowInside: true });
    if (process.env.VANTREL_E2E_SHOTS) await browser.saveScreenshot(join(process.env.VANTREL_E2E_SHOTS, "composer.png"));
    await browser.keys(["Escape"]);
    await waitFor(browser, (c) => !document.querySelector(c), "Escape did not close the composer", composer);
  });
});
