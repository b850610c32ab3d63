// The planning flows the help teaches (the inbox, features, releases, tasks, Today, the
// dashboard, products and notifications), walked in the real window with the help's own names,
// each to where the help says it ends: the record in the workspace's list file, the view shown.
// One app start for the whole suite, on the tour's seeded workspace.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { choose, fill, gone, goTo, listOnDisk, pointerClick, press, readJson, shown } from "./lib/walk.mjs";
import { dragOnto } from "./lib/walks2-drag.mjs";

describe("help: planning", () => {
  let browser, ws;
  useApp("help-plan", {
    seeded: true,
    // The file the native chooser would be answered with, outside the workspace.
    files: { "outside/notes.txt": "measured on the test rig\n" },
    env: (c) => ({ VANTREL_AUTOMATION_PICK_FILE: join(c.root, "outside", "notes.txt") }),
    ready: (c) => ({ browser, ws } = c),
  });
  const record = (list, id) => listOnDisk(ws, list).find((r) => r.id === id);
  const view = (name) => waitFor(browser, (v) => !!document.querySelector(`[data-view="${v}"]`), `${name} was not shown`, name);
  /** Types into the field found by `selector` and presses Enter in it. */
  const enter = async (selector, text) => {
    await shown(browser, selector);
    await fill(browser, selector, text);
    await browser.execute((sel) => document.querySelector(sel).focus(), selector);
    await browser.keys(["Enter"]);
  };
  /** Clicks the row under `selector` whose text holds `text` (rows are not all pointer targets). */
  const openRow = (selector, text) =>
    waitFor(
      browser,
      (sel, t) => {
        const row = [...document.querySelectorAll(sel)].find((r) => r.textContent.includes(t));
        row?.click();
        return !!row;
      },
      `no row ${selector} with ${text}`,
      selector,
      text,
    );

  it("inbox: a title typed in the capture field and Enter is captured; To feature promotes it; Archive moves an item to the archived list", async () => {
    await goTo(browser, "Plan", "Ideas");
    await view("IdeasView");
    await enter('.idea-capture input[aria-label="Capture"]', "Keyboard-only capture");
    await waitForDisk(() => listOnDisk(ws, "inbox").some((i) => i.title === "Keyboard-only capture" && !i.archived), "the capture was not written to inbox.json");
    // The newest capture comes first.
    await waitFor(browser, () => document.querySelector(".idea-row .idea-title-cell")?.textContent === "Keyboard-only capture", "the capture was not listed first");

    await openRow(".idea-row", "Keyboard-only capture");
    await shown(browser, '[role="dialog"]', "the item did not open");
    await press(browser, "To feature", '[role="dialog"]');
    await waitForDisk(() => listOnDisk(ws, "features").some((f) => f.title === "Keyboard-only capture"), "To feature made no feature");
    // The promoted item is dealt with: it is archived.
    await waitForDisk(() => listOnDisk(ws, "inbox").find((i) => i.title === "Keyboard-only capture").archived === true, "the promoted item stayed in the inbox");
    await gone(browser, '[role="dialog"]');

    await browser.execute(() => [...document.querySelectorAll(".idea-row")].find((r) => r.textContent.includes("Share a workspace read-only")).querySelector('[aria-label="Archive"]').click());
    await waitForDisk(() => record("inbox", "i-1").archived === true, "Archive did not archive the item");
    await browser.execute(() => document.querySelector(".idea-archived-toggle").click());
    await waitFor(browser, () => [...document.querySelectorAll(".idea-row.muted")].some((r) => r.textContent.includes("Share a workspace read-only")), "the archived list did not show the item");
    await browser.execute(() => [...document.querySelectorAll(".idea-row.muted")].find((r) => r.textContent.includes("Share a workspace read-only")).querySelector('[aria-label="Restore"]').click());
    await waitForDisk(() => record("inbox", "i-1").archived === false, "Restore did not bring the item back");
  });

  it("features: Add feature writes it with the release chosen; another release in its settings takes its tasks along to that release's page", async () => {
    await goTo(browser, "Plan", "Features");
    await view("FeaturesView");
    await press(browser, "Add feature", ".tool-view");
    const dialog = '[role="dialog"][aria-label="New feature"]';
    await shown(browser, dialog, "Add feature opened no dialog");
    await fill(browser, `${dialog} input`, "Offline banner");
    await choose(browser, dialog, "v1.2.0 · Search everywhere");
    await press(browser, "Add feature", dialog);
    await waitForDisk(() => listOnDisk(ws, "features").some((f) => f.title === "Offline banner" && f.releaseId === "rel-3" && f.priority === "med"), "the feature was not written with its release");
    await gone(browser, dialog);

    // Its card on the board: the release and, for a feature with tasks, their count; the title
    // renames it, the priority dot steps it on from Medium.
    await press(browser, "Board", ".tool-view");
    const chips = (id) => browser.execute((i) => document.querySelector(`.feature-card[data-card-id="${i}"] .feature-chips`)?.textContent ?? "", id);
    const added = listOnDisk(ws, "features").find((f) => f.title === "Offline banner").id;
    await waitFor(browser, (i) => document.querySelector(`.feature-card[data-card-id="${i}"] .feature-chips`)?.textContent.includes("1.2.0"), "the card did not show its release", added);
    assert.doesNotMatch(await chips(added), /task/);
    assert.match(await chips("f-2"), /1 task/);
    const card = `.feature-card[data-card-id="${added}"]`;
    const title = `${card} input[aria-label="Feature title"]`;
    await browser.execute((t) => document.querySelector(t).focus(), title);
    await fill(browser, title, "Offline banner in the top bar");
    await browser.execute((t) => document.querySelector(t).blur(), title);
    await waitForDisk(() => record("features", added).title === "Offline banner in the top bar", "the card's title did not rename the feature");
    await press(browser, "Medium priority", card);
    await waitForDisk(() => record("features", added).priority === "high", "the priority dot did not step Medium on to High");

    // The feature's page: its release changed, its task follows.
    await goTo(browser, "Plan", "Features");
    await press(browser, "Table", ".tool-view");
    await openRow(".tool-view .feature-row", "Watch connected folders");
    await view("FeatureDetail");
    await press(browser, "Settings", '[data-view="FeatureDetail"]');
    await choose(browser, '[data-view="FeatureDetail"]', "v1.2.0 · Search everywhere");
    await waitForDisk(() => record("features", "f-2").releaseId === "rel-3", "the feature did not move to the release");
    // A task belongs to a release through its feature: the release's page lists it now.
    await goTo(browser, "Plan", "Roadmap");
    await openRow(".release-table-row", "Search everywhere");
    await view("ReleaseDetail");
    await waitFor(browser, () => document.querySelector('[data-view="ReleaseDetail"]').textContent.includes("Pick a file watcher"), "the feature's task did not follow it");
  });

  it("releases: archived ones are hidden until shown; a checklist item added, then Published records the date and closes the release's bugfix", async () => {
    await goTo(browser, "Plan", "Roadmap");
    await view("RoadmapView");
    const listed = () => browser.execute(() => [...document.querySelectorAll(".release-table-row:not(.is-head)")].map((r) => r.textContent));
    await shown(browser, ".release-table-row:not(.is-head)");
    assert.equal((await listed()).some((t) => t.includes("Preview")), false, "an archived release was listed");
    await press(browser, "Show archived (1)", ".tool-view");
    await waitFor(browser, () => [...document.querySelectorAll(".release-table-row")].some((r) => r.textContent.includes("Preview") && r.textContent.includes("Archived")), "Show archived did not list the archived release");
    await press(browser, "Hide archived", ".tool-view");
    await openRow(".release-table-row", "Search everywhere");
    await view("ReleaseDetail");
    await enter('[data-view="ReleaseDetail"] input[placeholder="Add a release item…"]', "Announce it");
    await waitForDisk(() => record("releases", "rel-3").items.some((i) => i.text === "Announce it" && !i.done), "the checklist item was not written");
    await choose(browser, '[data-view="ReleaseDetail"]', "Published");
    await waitForDisk(() => record("releases", "rel-3").status === "published" && !!record("releases", "rel-3").publishedAt, "publishing recorded no date");
    await waitForDisk(() => record("bugfixes", "bf-rel-3").status === "closed", "publishing did not close the release's bugfix");
  });

  it("tasks: a step added on the task's page is kept in its checklist; a file attached is copied into .vantrel/attachments and removed with its row; the inspector's Board ticks a task done and open again", async () => {
    await goTo(browser, "Plan", "Tasks");
    await view("TasksView");
    await press(browser, "Table", ".tool-view");
    await openRow('.task-row[data-task-id="t-5"]', "");
    await view("TaskDetail");
    await enter('[data-view="TaskDetail"] input[aria-label="Add a step"]', "Find the owner");
    await waitForDisk(() => record("tasks", "t-5").todos.some((t) => t.text === "Find the owner" && !t.done), "the step was not written");

    await press(browser, "Files", '[data-view="TaskDetail"] .task-tabs');
    await press(browser, "Attach", '[data-view="TaskDetail"]');
    const copy = join(ws, ".vantrel", "attachments", "t-5", "notes.txt");
    await waitForDisk(() => existsSync(copy) && record("tasks", "t-5").attachments?.some((a) => a.relPath === ".vantrel/attachments/t-5/notes.txt"), "the file was not attached");
    assert.equal(readFileSync(copy, "utf8"), "measured on the test rig\n");
    await waitFor(browser, () => [...document.querySelectorAll('[data-view="TaskDetail"] .file-row')].some((r) => r.textContent.includes("notes.txt")), "the attachment was not listed");
    await browser.execute(() => document.querySelector('[data-view="TaskDetail"] [aria-label="Remove attachment"]').click());
    await waitForDisk(() => !existsSync(copy) && (record("tasks", "t-5").attachments ?? []).length === 0, "Remove left the attachment");

    // The inspector's Board: the active release's features with their tasks, ticked there.
    await goTo(browser, "Build", "Documents");
    await press(browser, "Board", ".insp-tabs");
    await waitFor(browser, () => document.querySelector(".task-board .tb-label")?.textContent.includes("v1.1.0 · Offline sync"), "the Board did not show the active release");
    const tick = () => browser.execute(() => [...document.querySelectorAll(".task-board .tb-task")].find((r) => r.textContent.includes("Draw the conflict dialog")).querySelector(".checkbox").click());
    await tick();
    await waitForDisk(() => record("tasks", "t-1").status === "done", "the tick on the Board did not mark the task done");
    await tick();
    await waitForDisk(() => record("tasks", "t-1").status === "todo", "a second tick did not open the task again");
  });

  it("boards: a card dragged to another column is written with that column's status or stage, after the column's cards", async () => {
    /** The ids of one board's column, by order: tasks and bugs share tasks.json but not a board. */
    const byOrder = (b) => listOnDisk(ws, b.list).filter((r) => r[b.field] === b.to && (b.list !== "tasks" || !!r.bugfixId === (b.segment === "Bugs"))).sort((x, y) => x.order - y.order).map((r) => r.id);
    // Each card is dropped on its new column's head: no card under the pointer, so it goes to
    // the column's end. A feature card is taken by its chips (its title is a field, the rest
    // are buttons); bugs sit under the Tasks tool's Bugs segment.
    const boards = [
      { tool: "Tasks", segment: "Tasks", card: '.task-card[data-card-id="t-2"] .task-title', column: '.task-column[data-status="review"]', list: "tasks", field: "status", id: "t-2", to: "review", after: ["t-3", "t-2"] },
      { tool: "Tasks", segment: "Bugs", card: '.bug-card[data-card-id="b-1"] .bug-title', column: '.bug-col[data-status="in-progress"]', list: "tasks", field: "status", id: "b-1", to: "in-progress", after: ["b-1"] },
      { tool: "Features", card: '.feature-card[data-card-id="f-3"] .feature-chips', column: '.feature-col[data-stage="planned"]', list: "features", field: "stage", id: "f-3", to: "planned", after: ["f-2", "f-3"] },
    ];
    for (const b of boards) {
      await goTo(browser, "Plan", b.tool);
      if (b.segment) await press(browser, b.segment, ".plan-segment");
      await press(browser, "Board", ".tool-view");
      await dragOnto(browser, b.card, b.column);
      await waitForDisk(() => record(b.list, b.id)[b.field] === b.to, `the dragged ${b.id} kept its ${b.field}`);
      assert.deepEqual(byOrder(b), b.after);
      await waitFor(browser, (c, id) => !!document.querySelector(`${c} [data-card-id="${id}"]`), `the board did not show ${b.id} in its new column`, b.column, b.id);
      // A drag never opens the card.
      assert.equal(await browser.execute(() => !!document.querySelector('[data-view="TaskDetail"], [data-view="FeatureDetail"]')), false, `the drag opened ${b.id}`);
    }
    await goTo(browser, "Plan", "Tasks");
    await press(browser, "Tasks", ".plan-segment");
  });

  it("Today: ticking a task in its bucket marks it done; Open release opens the active release's page", async () => {
    await goTo(browser, "Analyze", "Today");
    await press(browser, "Mark “Draw the conflict dialog” done", ".tool-view");
    await waitForDisk(() => record("tasks", "t-1").status === "done", "the tick did not mark the task done");
    await press(browser, "Open release", ".tool-view");
    await view("ReleaseDetail");
    // The page's name is a field: its value names the release.
    await waitFor(browser, () => [...document.querySelectorAll('[data-view="ReleaseDetail"] input')].some((i) => i.value === "Offline sync"), "Open release did not open the active release");
  });

  it("the dashboard only navigates: each tile and each card's View all opens its view, a doc type its first document", async () => {
    // A card is found by its heading; the tiles by their label.
    const clicks = [
      { tile: "Active milestone", shows: '[data-view="ReleaseDetail"]' },
      { tile: "Open tasks", shows: '[data-view="TasksView"]' },
      { tile: "Features in progress", shows: '[data-view="FeaturesView"]' },
      { tile: "Documents", shows: ".library" },
      { tile: "Inbox to triage", shows: '[data-view="IdeasView"]' },
      { card: "Milestone roadmap", text: "View all", shows: '[data-view="RoadmapView"]' },
      { card: "Recent activity", text: "View all", shows: '[data-view="NotificationsView"]' },
    ];
    const toDashboard = async () => {
      await goTo(browser, "Analyze", "Overview");
      await shown(browser, ".tool-view .stat-tile", "the dashboard showed no tiles");
    };
    for (const c of clicks) {
      await toDashboard();
      if (c.tile) await pointerClick(browser, ".tool-view .stat-tile", c.tile);
      else {
        await browser.execute((title) => [...document.querySelectorAll(".dash-card-head")].find((h) => h.querySelector("h3")?.textContent === title)?.setAttribute("data-walk-card", ""), c.card);
        await pointerClick(browser, "[data-walk-card] .link-btn", c.text);
      }
      await waitFor(browser, (v) => !!document.querySelector(v), `${c.tile ?? c.card} did not open its view`, c.shows).catch(async (e) => {
        throw new Error(`${e.message}; shown: ${await browser.execute(() => [...document.querySelectorAll("[data-view]")].map((v) => v.dataset.view).join(","))}`);
      });
    }
    await toDashboard();
    const type = await browser.execute(() => document.querySelector(".tool-view .ddoc-row .ddoc-label").textContent);
    await pointerClick(browser, ".tool-view .ddoc-row", type);
    await waitFor(browser, () => !!document.querySelector(".editor[data-relpath]"), `the type ${type} opened no document`);
    await waitFor(browser, () => document.querySelector(".library .lib-grouplabel")?.textContent === "Type", "the library was not grouped by type");
  });

  it("Settings → Product renames the product and sets its status", async () => {
    await browser.keys(["Control", ","]);
    const settings = '[role="dialog"][aria-label="Settings"]';
    await shown(browser, settings);
    await press(browser, "Product", `${settings} .settings-nav`);
    await fill(browser, `${settings} .settings-content input`, "Atlas Cloud");
    await choose(browser, `${settings} .settings-content`, "Paused");
    await press(browser, "Save", `${settings} .settings-content`);
    const product = () => readJson(join(ws, ".vantrel", "products", "atlas", "settings.json"));
    await waitForDisk(() => product().name === "Atlas Cloud" && product().status === "paused", "the product was not saved");
    await browser.keys(["Escape"]);
    await gone(browser, settings);
  });

  it("Settings → Notifications: a type switched off drops out of the Notifications view", async () => {
    await goTo(browser, "Analyze", "Activity");
    const inboxShown = () => browser.execute(() => [...document.querySelectorAll(".tool-view")].some((v) => v.textContent.includes("Crash when the folder is renamed")));
    await waitFor(browser, () => document.querySelector(".tool-view")?.textContent.includes("Crash when the folder is renamed"), "the inbox item was not notified");
    await browser.keys(["Control", ","]);
    const settings = '[role="dialog"][aria-label="Settings"]';
    await press(browser, "Notifications", `${settings} .settings-nav`);
    await press(browser, "Something lands in the inbox", `${settings} .notification-settings`);
    await browser.keys(["Escape"]);
    await gone(browser, settings);
    await waitFor(browser, () => !document.querySelector(".tool-view")?.textContent.includes("Crash when the folder is renamed"), "the switched-off type stayed in the list");
    assert.equal(await inboxShown(), false);
  });
});
