// The flows the help documents teach, walked as a new user would in the real window: each step
// is the click or key the help names, and each ends where the help says it ends (on screen and
// on disk). The native folder chooser cannot be driven here, so a test that picks a folder names
// it in VANTREL_AUTOMATION_PICK, which the app honours only under --automation.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { click, startApp, waitFor, waitForDisk } from "./lib/app.mjs";

/** Clicks the button under `scope` whose text is `text` (icons aside). */
const clickButton = (browser, scope, text) =>
  browser.execute(
    (s, t) => {
      const button = [...document.querySelectorAll(`${s} button`)].find((b) => b.textContent.trim() === t);
      if (!button) throw new Error(`no button "${t}" in ${s}`);
      if (button.disabled) throw new Error(`the button "${t}" is disabled`);
      button.click();
    },
    scope,
    text,
  );
const shown = (browser, selector, message) => waitFor(browser, (s) => !!document.querySelector(s), message, selector);
const textOf = (browser, selector) => browser.execute((s) => document.querySelector(s)?.textContent ?? null, selector);
const toasts = (browser) => browser.execute(() => [...document.querySelectorAll(".toast")].map((t) => t.textContent.trim()));
const readJson = (path) => JSON.parse(readFileSync(path, "utf8"));
/** The product records of a workspace, one `settings.json` per product folder. */
const productsOf = (ws) => {
  const folder = join(ws, ".vantrel", "products");
  return readdirSync(folder).map((slug) => readJson(join(folder, slug, "settings.json")));
};

/** A private home whose settings hold `stores` (name -> persisted state). */
function homeWith(stores) {
  const home = mkdtempSync(join(tmpdir(), "vantrel-flows-home-"));
  mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
  const settings = Object.fromEntries(Object.entries(stores).map(([name, state]) => [name, JSON.stringify({ state, version: 0 })]));
  writeFileSync(join(home, "config", "com.vantrel.app", "settings.json"), JSON.stringify(settings));
  return home;
}

describe("getting started: a new project, then its storage moved", () => {
  let root, home, app;
  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-flows-")));
    // Neither the storage base nor the project folder exists yet: the wizard makes both.
    home = homeWith({ "vantrel-settings": { defaultStorageBase: join(root, "Storage") } });
    mkdirSync(join(root, "Elsewhere"));
    app = await startApp({ home, env: { VANTREL_AUTOMATION_PICK: join(root, "Elsewhere") } });
  });
  after(async () => {
    await app?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("New project → name → Next → Next → Start opens the new workspace with its plan and product", async () => {
    const { browser } = app;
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
    const { browser } = app;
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
