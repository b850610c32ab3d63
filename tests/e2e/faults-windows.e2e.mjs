// Faults a workspace meets in the real window: two windows on one workspace, a full disk, the
// workspace folder moved away while open.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { clickButton, sleep, waitFor, waitForDisk, waitForPage } from "./lib/app.mjs";
import { useApp, workspaceShown } from "./lib/suite.mjs";
import { answerPrompt, choose, fill, gone, goTo, listOnDisk, newTask, press, shown } from "./lib/walk.mjs";

/** Keeps every toast text the window shows, since a toast leaves after 2.6 s. */
const recordToasts = (browser) =>
  browser.execute(() => {
    if (window.__faultToasts) return;
    window.__faultToasts = [];
    new MutationObserver(() => {
      for (const t of document.querySelectorAll(".toast")) {
        const text = t.textContent.trim();
        if (!window.__faultToasts.includes(text)) window.__faultToasts.push(text);
      }
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
  });
const toastSeen = (browser, pattern) =>
  waitFor(browser, (p) => (window.__faultToasts ?? []).some((t) => new RegExp(p).test(t)), `no toast like ${pattern}`, pattern.source);

const waitListed = (browser, titles, message) =>
  waitFor(
    browser,
    (want) => {
      // The tool buttons are there only under the active space.
      if (!document.querySelector('.app-rail [aria-label="Tasks"]')) document.querySelector('.app-rail [aria-label="Plan"]')?.click();
      if (!document.querySelector('.view-row [data-view="TasksView"]')) document.querySelector('.app-rail [aria-label="Tasks"]')?.click();
      const shown = [...document.querySelectorAll(".tasks-view .task-row .task-title")].map((t) => t.textContent.trim());
      return want.every((w) => shown.some((s) => s.startsWith(w)));
    },
    message,
    titles,
  );

/** Opens a second window on `ws` and returns both handles, the first window's current. */
async function secondWindow(app, browser, ws, name) {
  const a = await browser.getWindowHandle();
  const before = await browser.getWindowHandles();
  assert.deepEqual(await app.invoke("open_new_window", { path: ws }), { ok: true, value: null });
  let handles = before;
  await browser.waitUntil(async () => (handles = await browser.getWindowHandles()).length > before.length, { timeout: 60000, timeoutMsg: "no second window opened" });
  const b = handles.find((h) => !before.includes(h));
  await browser.switchToWindow(b);
  await waitForPage(browser, 60000);
  await workspaceShown(browser, name);
  await browser.switchToWindow(a);
  return { a, b };
}

describe("two windows on one workspace", () => {
  const s = useApp("faults-windows", { open: "Atlas", files: { "Atlas/docs/vision.md": "# Vision\n\nText.\n" } });

  it("a task made in each window is in tasks.json and listed in both windows", async () => {
    const { app, browser, ws } = s;
    await waitForDisk(() => JSON.parse(readFileSync(join(ws, ".vantrel", "global.json"), "utf8")).activeProductId, "no active product was recorded");
    const { a, b } = await secondWindow(app, browser, ws, "Atlas");
    await newTask(browser, "Made in A");
    await waitForDisk(() => listOnDisk(ws, "tasks").length === 1, "A's task was not written");

    await browser.switchToWindow(b);
    // B takes A's task in from the file before its own is made, and keeps it when it saves.
    await waitListed(browser, ["Made in A"], "window B did not show the task made in A");
    await newTask(browser, "Made in B");
    await waitForDisk(() => listOnDisk(ws, "tasks").length === 2, "tasks.json does not hold both tasks");
    assert.deepEqual(listOnDisk(ws, "tasks").map((t) => t.title).sort(), ["Made in A", "Made in B"]);

    await browser.switchToWindow(a);
    await waitListed(browser, ["Made in A", "Made in B"], "window A did not show the task made in B");
    // A's next save keeps B's task.
    await newTask(browser, "A again");
    await waitForDisk(() => listOnDisk(ws, "tasks").length === 3, "A's second save dropped a task");
    assert.deepEqual(listOnDisk(ws, "tasks").map((t) => t.title).sort(), ["A again", "Made in A", "Made in B"]);

    await browser.switchToWindow(b);
    await waitListed(browser, ["Made in A", "Made in B", "A again"], "window B did not show A's second task");
    await browser.closeWindow();
    await browser.switchToWindow(a);
  });

  it("a workspace folder moved away while open is told, offers the launcher, and is not made again by a save", async () => {
    const { browser, ws } = s;
    await recordToasts(browser);
    const moved = `${ws}-moved`;
    renameSync(ws, moved);
    await waitFor(browser, () => !!document.querySelector(".workspace-gone"), "the window did not notice the folder was gone");
    await newTask(browser, "After the move").catch(() => undefined);
    // The task's save must neither re-create the old folder nor claim success.
    await toastSeen(browser, /is gone \(moved or removed\), so nothing was saved there/);
    assert.equal(existsSync(ws), false, "a save made the moved workspace folder again");
    assert.deepEqual(listOnDisk(moved, "tasks").map((t) => t.title).sort(), ["A again", "Made in A", "Made in B"]);
    await clickButton(browser, ".workspace-gone", "Go to the launcher");
    await waitFor(browser, () => !!document.querySelector(".launcher"), "the launcher was not shown");
    renameSync(moved, ws);
  });
});

describe("two windows take in each other's bundles, settings and templates", () => {
  const s = useApp("faults-windows-shared", { open: "Atlas", files: { "Atlas/docs/vision.md": "# Vision\n\nText.\n" } });
  const composer = '[role="dialog"][aria-label="Compose context"]';
  const bundlesShown = (browser) => browser.execute((c) => [...document.querySelectorAll(`${c} .composer-bundles`)].map((n) => n.textContent).join(" "), composer);

  it("a bundle, a theme and a template saved in one window show in the other without a reload, its open composer left open", async () => {
    const { app, browser, ws } = s;
    const { a, b } = await secondWindow(app, browser, ws, "Atlas");

    await browser.switchToWindow(b);
    await goTo(browser, "Build", "Documents");
    await press(browser, "Compose context", ".topbar");
    await shown(browser, `${composer} .pick-row`, "window B's composer listed no documents");

    await browser.switchToWindow(a);
    await goTo(browser, "Build", "Documents");
    await press(browser, "Compose context", ".topbar");
    await shown(browser, `${composer} .pick-row`, "window A's composer listed no documents");
    await browser.execute((c) => document.querySelector(`${c} [aria-label="docs/vision.md"]`).closest(".pick-row").click(), composer);
    await press(browser, "Save current…", composer);
    await shown(browser, '[role="dialog"] .dialog-body input.input', "Save current… asked for no name");
    await answerPrompt(browser, "Shared bundle");
    await waitForDisk(() => listOnDisk(ws, "bundles", "bundles").some((bundle) => bundle.name === "Shared bundle"), "A's bundle was not written");
    await browser.keys(["Escape"]);
    await gone(browser, composer);

    // The theme through A's settings; the template as another window's save of the file.
    await browser.keys(["Control", ","]);
    const settings = '[role="dialog"][aria-label="Settings"]';
    await shown(browser, settings);
    await press(browser, "Appearance", `${settings} .settings-nav`);
    await choose(browser, `${settings} .settings-content`, "Moonlight");
    await waitForDisk(() => /moonlight/.test(readFileSync(join(app.configDir, "settings.json"), "utf8")), "A's theme was not kept");
    await browser.keys(["Escape"]);
    const templates = { prompts: [], docs: [{ id: "t-shared", name: "Shared template", body: "# {{title}}\n" }], files: [], hiddenPromptIds: [], categoryOverrides: {} };
    assert.deepEqual(await app.invoke("write_templates", { contents: JSON.stringify(templates) }), { ok: true, value: null });

    await browser.switchToWindow(b);
    await waitFor(browser, (c) => !!document.querySelector(c) && document.querySelector(`${c} .composer-bundles`)?.textContent.includes("Shared bundle"), "window B's open composer did not list A's bundle", composer);
    await waitFor(browser, () => document.documentElement.getAttribute("data-theme") === "moonlight", "window B did not take A's theme");
    assert.match(await bundlesShown(browser), /Shared bundle/);
    await browser.keys(["Escape"]);
    await gone(browser, composer);
    await browser.keys(["Control", "n"]);
    await shown(browser, '[role="dialog"][aria-label="Create new document"]');
    await waitFor(browser, () => [...document.querySelectorAll(".tpl-card, .tpl-row")].some((n) => n.textContent.includes("Shared template")), "window B did not offer the template saved elsewhere");
    await browser.keys(["Escape"]);
    await browser.closeWindow();
    await browser.switchToWindow(a);
  });

  it("a title being typed keeps what was typed when another window saves the task, and the later save wins", async () => {
    const { browser, ws } = s;
    await newTask(browser, "Shared task");
    await waitForDisk(() => listOnDisk(ws, "tasks").some((t) => t.title === "Shared task"), "the task was not written");
    const title = 'input.task-page-title[aria-label="Title"]';
    await shown(browser, title, "the task page did not open");
    await browser.execute((t) => document.querySelector(t).focus(), title);
    await fill(browser, title, "Typed here");
    // Another window's save of the same task, as its merge writes the file.
    const path = join(ws, ".vantrel", "tasks.json");
    const file = JSON.parse(readFileSync(path, "utf8"));
    file.items = file.items.map((t) => (t.title === "Shared task" ? { ...t, title: "Saved elsewhere" } : t));
    writeFileSync(path, JSON.stringify(file, null, 2));
    // Well past the watch and the take-in: the field still holds what was typed.
    await sleep(2500);
    assert.equal(await browser.execute((t) => document.querySelector(t).value, title), "Typed here");
    await browser.execute((t) => document.querySelector(t).blur(), title);
    await waitForDisk(() => listOnDisk(ws, "tasks").some((t) => t.title === "Typed here"), "the later save did not win");
    await waitFor(browser, (t) => document.querySelector(t)?.value === "Typed here", "the field did not keep the saved title", title);
  });
});

/** A tiny file system of its own, so the disk can be filled; null where mounting is refused. */
function smallDisk(dir) {
  mkdirSync(dir, { recursive: true });
  const mounted = spawnSync("mount", ["-t", "tmpfs", "-o", "size=256k", "tmpfs", dir], { encoding: "utf8" });
  return mounted.status === 0 ? () => spawnSync("umount", ["-l", dir]) : null;
}

describe("a full disk", () => {
  let unmount = null;
  const s = useApp("faults-disk", {
    folders: ["disk"],
    ready: async (context) => {
      unmount = smallDisk(join(context.root, "disk"));
      if (!unmount) return;
      const ws = join(context.root, "disk", "Small");
      mkdirSync(join(ws, "docs"), { recursive: true });
      writeFileSync(join(ws, "docs", "a.md"), "# A\n");
      context.ws = ws;
      assert.deepEqual(await context.app.invoke("open_new_window", { path: ws }), { ok: true, value: null });
    },
  });

  it("a task saved on a full disk is told with its file, not shown as saved, and written once there is room", async (t) => {
    if (!unmount) {
      t.skip("tmpfs cannot be mounted here");
      return;
    }
    const { browser, ws, root } = s;
    try {
      const main = await browser.getWindowHandle();
      let handles = [];
      await browser.waitUntil(async () => (handles = await browser.getWindowHandles()).length > 1, { timeout: 60000, timeoutMsg: "the window on the small disk did not open" });
      await browser.switchToWindow(handles.find((h) => h !== main));
      await waitForPage(browser, 60000);
      await workspaceShown(browser, "Small");
      await waitForDisk(() => existsSync(join(ws, ".vantrel", "global.json")), "the workspace files were not written");
      await recordToasts(browser);
      // Filled to the last page.
      spawnSync("dd", ["if=/dev/zero", `of=${join(root, "disk", "filler")}`, "bs=4k"], { encoding: "utf8" });

      await newTask(browser, "On a full disk");
      await toastSeen(browser, /^Couldn't save \.vantrel\/tasks\.json: .*No space left on device/);
      const said = await browser.execute(() => window.__faultToasts);
      assert.ok(!said.some((text) => text.includes(".tmp")), `a toast named the temporary copy: ${said.join(" | ")}`);
      await waitFor(browser, () => document.querySelector(".statusline")?.textContent.includes("Unsaved changes"), "the status line claimed the task was saved");

      rmSync(join(root, "disk", "filler"));
      await waitForDisk(() => listOnDisk(ws, "tasks").some((task) => task.title === "On a full disk"), "the task was not written once there was room");
      await waitFor(browser, () => document.querySelector(".statusline")?.textContent.includes("All changes saved"), "the status line still says unsaved");
      await browser.closeWindow();
      await browser.switchToWindow(main);
    } finally {
      unmount();
    }
  });
});
