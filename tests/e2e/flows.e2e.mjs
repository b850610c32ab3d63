// The flows the help documents teach, walked as a new user would in the real window: each step
// is the click or key the help names, and each ends where the help says it ends (on screen and
// on disk). The native folder chooser cannot be driven here, so a test that picks a folder names
// it in VANTREL_AUTOMATION_PICK, which the app honours only under --automation.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { click, clickButton, waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { answerPrompt, readJson, rowAction, toasts } from "./lib/walk.mjs";

const shown = (browser, selector, message) => waitFor(browser, (s) => !!document.querySelector(s), message, selector);
const textOf = (browser, selector) => browser.execute((s) => document.querySelector(s)?.textContent ?? null, selector);
/** The product records of a workspace, one `settings.json` per product folder. */
const productsOf = (ws) => {
  const folder = join(ws, ".vantrel", "products");
  return readdirSync(folder).map((slug) => readJson(join(folder, slug, "settings.json")));
};

describe("getting started: a new project, then its storage moved", () => {
  // Neither the storage base nor the project folder exists yet: the wizard makes both.
  const s = useApp("flows", {
    folders: ["Elsewhere"],
    stores: (c) => ({ "vantrel-settings": { defaultStorageBase: join(c.root, "Storage") } }),
    env: (c) => ({ VANTREL_AUTOMATION_PICK: join(c.root, "Elsewhere") }),
  });

  it("New project → name → Next → Next → Start opens the new workspace with its plan and product", async () => {
    const { browser, root } = s;
    await shown(browser, ".launcher-action.btn-primary", "the launcher was not shown");
    await click(browser, ".launcher-action.btn-primary");
    const wizard = '[role="dialog"][aria-label="Create project"]';
    await shown(browser, `${wizard} #wizard-name`, "the wizard did not open");
    await (await browser.$(`${wizard} #wizard-name`)).setValue("Nebula Project");
    await clickButton(browser, wizard, "Next");
    await clickButton(browser, wizard, "Next");
    await clickButton(browser, wizard, "Start");
    await waitFor(browser, () => document.querySelector(".app-shell .crumb.proj")?.textContent === "nebula-project", "the new workspace was not opened");
    const ws = join(root, "Storage", "nebula-project");
    assert.match(readFileSync(join(ws, "plan.md"), "utf8"), /^# Nebula Project$/m);
    await waitForDisk(() => productsOf(ws).some((p) => p.name === "Nebula Project"), "the product was not saved");
    assert.equal((await toasts(browser)).some((t) => /No such file/.test(t)), false);
  });

  it("Settings → Product → Danger zone → Move… copies the storage and reopens it there", async () => {
    const { browser, root } = s;
    const from = join(root, "Storage", "nebula-project");
    await click(browser, '.app-rail [aria-label="Settings"]');
    const settings = '[role="dialog"][aria-label="Settings"]';
    await shown(browser, settings, "Settings did not open");
    await clickButton(browser, `${settings} .settings-nav`, "Product");
    await shown(browser, `${settings} .danger-zone`, "the danger zone was not shown");
    await clickButton(browser, `${settings} .danger-zone`, "Move…");
    const confirm = '[role="dialog"][aria-label="Move project storage?"], [role="alertdialog"]';
    await shown(browser, confirm, "the move was not confirmed first");
    await browser.execute(() => {
      const button = [...document.querySelectorAll("[role=dialog] button, [role=alertdialog] button")].find((b) => b.textContent.trim() === "Move");
      if (!button) throw new Error("no Move button in the confirmation");
      button.click();
    });
    const to = join(root, "Elsewhere", "nebula-project");
    await waitFor(browser, (t) => [...document.querySelectorAll(".toast")].some((n) => n.textContent.includes(`Moved storage to ${t}`)), "the move did not report success", to);
    assert.ok(existsSync(join(to, "plan.md")), "the plan was not moved");
    assert.ok(productsOf(to).some((p) => p.name === "Nebula Project"));
    assert.equal(existsSync(from), false, "the old storage folder was left behind");
    await waitFor(browser, () => document.querySelector(".app-shell .crumb.proj")?.textContent === "nebula-project", "the moved workspace was not shown");
  });
});

const promptError = (browser) => browser.execute(() => document.querySelector('[role="dialog"] .dialog-error')?.textContent ?? null);

describe("library and files: names of files and folders", () => {
  const s = useApp("flows-files", {
    open: "Atlas",
    files: { "Atlas/docs/vision.md": "# Vision\n" },
    async ready({ browser }) {
      await click(browser, '.app-rail [aria-label="Build"]');
      await shown(browser, '.library .file-row[data-relpath="docs/vision.md"]', "the library did not list the document");
    },
  });

  it("Rename… says an empty name is required, and a name in a new folder makes the folder", async () => {
    const { browser, ws } = s;
    await rowAction(browser, "docs/vision.md", "Rename…");
    await shown(browser, '[role="dialog"] .dialog-body input.input', "the rename prompt did not open");
    await answerPrompt(browser, "");
    await waitFor(browser, () => document.querySelector('[role="dialog"] .dialog-error')?.textContent === "Name is required.", "an empty name was not refused");
    await answerPrompt(browser, "plans/2027/vision");
    // The new file is written before the old one is removed: wait for both.
    await waitForDisk(() => existsSync(join(ws, "plans", "2027", "vision.md")) && !existsSync(join(ws, "docs", "vision.md")), "the document was not moved into the new folder");
    assert.equal((await toasts(browser)).some((t) => /No such file|failed to write/.test(t)), false);
  });

  it("New folder answers ../escape with the real problem", async () => {
    const { browser, root } = s;
    await click(browser, '.library [aria-label="New folder"]');
    await shown(browser, '[role="dialog"] .dialog-body input.input', "the New folder prompt did not open");
    await answerPrompt(browser, "../escape");
    await waitFor(browser, () => !!document.querySelector('[role="dialog"] .dialog-error'), "../escape was not refused");
    assert.equal(await promptError(browser), 'Path cannot escape the workspace ("..").');
    assert.equal(existsSync(join(root, "escape")), false);
    await browser.keys(["Escape"]);
  });
});

describe("products: a product file that cannot be read", () => {
  const s = useApp("flows-unreadable", {
    open: "Atlas",
    files: { "Atlas/.vantrel/products/main/settings.json": "{ not json", "Atlas/.vantrel/tasks.json": "[ broken" },
  });

  it("every notice names its file by its workspace path, and the planning views say what to fix", async () => {
    const { browser } = s;
    await waitFor(
      browser,
      () => {
        const all = [...document.querySelectorAll(".toast")].map((t) => t.textContent);
        return all.some((t) => t.includes(".vantrel/products/main/settings.json")) && all.some((t) => t.includes(".vantrel/tasks.json"));
      },
      "both unreadable files were not named on screen together",
    );
    await click(browser, '.app-rail [aria-label="Plan"]');
    await click(browser, '.app-rail [aria-label="Tasks"]');
    await waitFor(browser, () => /\.vantrel\/products\/main\/settings\.json could not be read/.test(document.querySelector(".tool-empty")?.textContent ?? ""), "the no-product view did not name the file");
    assert.match(await textOf(browser, ".tool-empty"), /Fix the file, or remove it/);
  });
});
