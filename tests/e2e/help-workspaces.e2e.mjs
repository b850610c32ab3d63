// The workspace flows the help teaches, from the launcher: Open project… opens a folder of
// markdown files (the native chooser answers with VANTREL_AUTOMATION_PICK, honoured only under
// --automation), the workspace is listed among the recents, and ⇧⌘N opens a further window on
// the launcher while the first keeps its workspace.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { waitFor, waitForPage } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { gone, press, shown } from "./lib/walk.mjs";

describe("help: workspaces and windows", () => {
  const s = useApp("help-ws", {
    files: {
      "Handbook/guides/setup.md": "# Setup\n",
      "Handbook/notes.markdown": "# Notes\n",
      "Handbook/page.mdx": "# Page\n",
      "Handbook/node_modules/pkg/readme.md": "# Package\n",
      "Handbook/.cache/kept.md": "# Cached\n",
    },
    env: (c) => ({ VANTREL_AUTOMATION_PICK: join(c.root, "Handbook") }),
  });

  it("Open project… on the launcher opens the folder picked, named in the title and the top bar", async () => {
    const { app, browser } = s;
    await shown(browser, ".launcher", "the launcher was not shown");
    await press(browser, "Open project…", ".launcher");
    await waitFor(browser, () => document.querySelector(".app-shell .crumb.proj")?.textContent === "Handbook", "the picked folder was not opened");
    const title = await app.invoke("plugin:window|title");
    assert.equal(title.ok, true, title.failure);
    assert.match(title.value, /Handbook/, "the window title does not name the workspace");
    await press(browser, "Build", ".app-rail");
    await shown(browser, '.library .file-row[data-relpath="guides/setup.md"]', "the library did not list the folder's markdown");
    // Every markdown file of the folder, of each of the three endings; none of node_modules or a dot folder.
    for (const rel of ["notes.markdown", "page.mdx"]) await shown(browser, `.library .file-row[data-relpath="${rel}"]`, `the library did not list ${rel}`);
    assert.deepEqual(await browser.execute(() => [...document.querySelectorAll(".library .file-row[data-relpath]")].map((r) => r.dataset.relpath).filter((p) => /node_modules|\.cache/.test(p))), []);
    // The project name in the top bar switches workspaces.
    await press(browser, "Switch workspace (current: Handbook)", ".topbar");
    const menu = '[role="menu"][aria-label="Switch workspace"]';
    await shown(browser, menu, "the project name opened no workspace switcher");
    assert.deepEqual(
      await browser.execute((m) => [...document.querySelectorAll(`${m} button, ${m} [role="menuitem"]`)].map((b) => b.textContent.trim()).filter((t) => /workspace/i.test(t)), menu),
      ["New workspace", "Open workspace…"],
    );
    await browser.keys(["Escape"]);
    await gone(browser, menu);
  });

  it("⇧⌘N opens a new window on the launcher, which lists the workspace among the recents", async () => {
    const { app, browser } = s;
    const main = await browser.getWindowHandle();
    const before = await browser.getWindowHandles();
    // The window menu's accelerator: pressed on the X display, as a keyboard would, since the
    // driver's keys go to the page and never reach the menu.
    const pressed = spawnSync("xdotool", ["key", "--clearmodifiers", "ctrl+shift+n"], { encoding: "utf8" });
    assert.equal(pressed.status, 0, pressed.stderr);
    let handles = before;
    await browser.waitUntil(async () => (handles = await browser.getWindowHandles()).length > before.length, { timeout: 10000, timeoutMsg: "⇧⌘N opened no window" });
    await browser.switchToWindow(handles.find((h) => !before.includes(h)));
    await waitForPage(browser);
    await shown(browser, ".launcher", "the new window did not show the launcher");
    await waitFor(browser, () => document.querySelector(".launcher")?.textContent.includes("Handbook"), "the launcher did not list the workspace as recent");
    await browser.closeWindow();
    await browser.switchToWindow(main);
    assert.equal(await browser.execute(() => document.querySelector(".app-shell .crumb.proj")?.textContent), "Handbook");
  });
});
