// The prompt, integration, settings, template, connected-folder and design-pack flows the help
// teaches, walked in the real window with the help's own names, each to where the help says it
// ends. The assistant program is a stand-in `claude` first on PATH; the native folder chooser
// answers with VANTREL_AUTOMATION_PICK (honoured only under --automation). One app start.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, waitForDisk } from "./lib/app.mjs";
import { fakeLmStudio } from "./lib/peers.mjs";
import { useApp } from "./lib/suite.mjs";
import { answerPrompt, choose, fill, gone, goTo, listOnDisk, openFromLibrary, pointerClick, press, readJson, shown, typeAtEnd } from "./lib/walk.mjs";

const MOCKUP = "<!doctype html><h1>Mock</h1>\n";
const CLAUDE = `#!/bin/sh
if [ "$1" = --version ]; then echo "stand-in 1.0"; exit 0; fi
printf 'stand-in read: '; cat
`;

describe("help: prompts, integrations, settings and connected folders", () => {
  let browser, ws, outside, lm;
  // The stand-in program and a documentation folder outside the workspace. The one folder the
  // chooser answers with serves as the documentation folder, the project root and a design
  // pack's source.
  const s = useApp("help-ai", {
    seeded: true,
    programs: { claude: CLAUDE },
    files: { "handbook/setup.md": "# Setup\n\nInstall it.\n", "handbook/index.html": MOCKUP },
    env: (c) => ({ VANTREL_AUTOMATION_PICK: join(c.root, "handbook") }),
    peers: { lm: fakeLmStudio },
    ready: (c) => ({ browser, ws, root: outside, peers: { lm } } = c),
  });
  const settings = '[role="dialog"][aria-label="Settings"]';
  const editor = ".prompt-editor-modal";
  const settingsFile = () => readJson(join(s.app.configDir, "settings.json"));
  const targets = () => browser.execute((e) => [...document.querySelector(`${e} select[aria-label="Target"]`).options].map((o) => o.text), editor);
  /** The roles of the product's connected folders, as saved. */
  const roles = () => (readJson(join(ws, ".vantrel", "products", "atlas", "settings.json")).folders ?? []).map((f) => f.role ?? "docs");
  const openSettings = async (page) => {
    await browser.keys(["Control", ","]);
    await shown(browser, settings);
    await press(browser, page, `${settings} .settings-nav`);
  };
  const closeSettings = async () => {
    await press(browser, "Close", settings);
    await gone(browser, settings);
  };

  it("Settings → Product → Connect a folder…: a documentation folder's files are copied in, Sync all writes an edit back; the project root is connected too", async () => {
    await openSettings("Product");
    await choose(browser, `${settings} .settings-content`, "Documentation folder");
    await press(browser, "Connect a folder…", `${settings} .settings-content`);
    const copy = join(ws, "products", "atlas", "setup.md");
    await waitForDisk(() => readFileSync(copy, "utf8").includes("Install it."), "the folder's files were not copied into the product's folder");
    await waitForDisk(() => roles().includes("docs"), "the documentation folder was not saved with the product");
    // The section is drawn again for the saved product; the next role is chosen after that.
    await waitFor(browser, (sc) => document.querySelector(`${sc} .settings-content`).textContent.includes("Documentation folder ·"), "the connected folder was not listed", settings);
    // The same folder as the project root: the assistant runs there.
    await choose(browser, `${settings} .settings-content`, "Project root folder");
    await press(browser, "Connect a folder…", `${settings} .settings-content`);
    await waitForDisk(() => roles().includes("project"), "the project root was not connected");
    await closeSettings();

    await goTo(browser, "Build", "Documents");
    await openFromLibrary(browser, "products/atlas/setup.md");
    await typeAtEnd(browser, ["Enter", "Then run it."]);
    await waitForDisk(() => readFileSync(copy, "utf8").includes("Then run it."), "the edit was not saved");
    assert.equal(readFileSync(join(outside, "handbook", "setup.md"), "utf8").includes("Then run it."), false, "the edit left the workspace before a sync");
    // Sync all is the status line's sync button, which reads "Synced" between syncs.
    await press(browser, "Re-sync every doc into its connected documentation folder", ".statusline");
    await waitForDisk(() => readFileSync(join(outside, "handbook", "setup.md"), "utf8").includes("Then run it."), "Sync all did not write the edit back");
  });

  it("a card with a {{variable}} filled and the Claude CLI target: Run puts the answer on the card and saves a response document", async () => {
    await goTo(browser, "Build", "Prompts");
    await press(browser, "Board", ".prompts-view");
    await pointerClick(browser, '.pb-card[data-card-id="pc-1"] .pb-card-title');
    await shown(browser, `${editor} textarea`, "the card editor did not open");
    await fill(browser, `${editor} input[aria-label="topic"]`, "the launch");
    await choose(browser, editor, "Claude CLI");
    await press(browser, "Run", editor);
    // The program may edit files: the run is confirmed first.
    await press(browser, "Run", '[aria-label="Run 1 prompt?"]');
    await waitForDisk(() => listOnDisk(ws, "prompts", "prompts").find((c) => c.id === "pc-1").output?.includes("stand-in read:"), "the answer did not reach the card");
    const card = listOnDisk(ws, "prompts", "prompts").find((c) => c.id === "pc-1");
    assert.equal(card.variables.topic, "the launch", "the filled value was not kept on the card");
    assert.match(card.output, /^stand-in read: List the risks of the launch\./);
    // The card's connected document went with the prompt.
    assert.match(card.output, /## products\/atlas\/vision\.md/);
    const responses = join(ws, "responses", "pc-1");
    await waitForDisk(() => readdirSync(responses).some((f) => readFileSync(join(responses, f), "utf8").includes("stand-in read:")), "no response document was saved");
    await waitForDisk(() => JSON.stringify(readJson(join(ws, ".vantrel", "runs.json"))).includes("pc-1"), "no run record was kept");
    await browser.keys(["Escape"]);
    await gone(browser, editor);
  });

  it("an integration switched off in Settings → AI integrations leaves every target list", async () => {
    await openSettings("AI integrations");
    await press(browser, "Gemini API", `${settings} .settings-content`);
    await waitFor(browser, (sc) => document.querySelector(`${sc} [role="switch"][aria-label="Gemini API"]`).getAttribute("aria-checked") === "false", "the switch did not turn off", settings);
    await closeSettings();
    await press(browser, "New prompt", ".prompts-view");
    await shown(browser, `${editor} select[aria-label="Target"]`, "the card editor did not open");
    const offered = await targets();
    assert.equal(offered.includes("Gemini API"), false, `still offered: ${offered.join(", ")}`);
    assert.ok(offered.includes("Copy to clipboard"), "the clipboard is always offered");
    await browser.keys(["Escape"]);
    await gone(browser, editor);
  });

  it("Settings → Appearance: a theme and an accent apply at once and are kept", async () => {
    await openSettings("Appearance");
    await choose(browser, `${settings} .settings-content`, "Moonlight");
    await choose(browser, `${settings} .settings-content`, "Coral");
    await waitFor(browser, () => document.documentElement.getAttribute("data-theme") === "moonlight", "the theme did not apply");
    await waitForDisk(() => /moonlight/.test(JSON.stringify(settingsFile())) && /coral/.test(JSON.stringify(settingsFile())), "the theme and accent were not kept");
    await closeSettings();
  });

  it("Manage doc templates → New template: the template is offered by ⌘N and makes the file", async () => {
    await browser.keys(["Control", "k"]);
    await waitFor(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not open");
    await browser.keys("Manage doc templates".split(""));
    await waitFor(browser, () => document.querySelector(".pal-item.cursor .pal-name")?.textContent === "Manage doc templates", "no Manage doc templates command");
    await browser.keys(["Enter"]);
    const manager = '[role="dialog"][aria-label="Document templates"]';
    await shown(browser, manager, "the template manager did not open");
    await press(browser, "New template", manager);
    const form = '[role="dialog"][aria-label="New document template"]';
    await shown(browser, form, "the template editor did not open");
    await fill(browser, `${form} input[aria-label="Template name"]`, "Meeting notes");
    await fill(browser, `${form} textarea[aria-label="Body"]`, "# {{title}}\n\nAttendees:\n");
    await press(browser, "Save template", form);
    await waitFor(browser, () => [...document.querySelectorAll(".tpl-name, .tpl-row-name")].some((n) => n.textContent === "Meeting notes"), "the manager did not list the new template");
    await browser.keys(["Escape"]);
    await gone(browser, manager);

    await goTo(browser, "Build", "Documents");
    await browser.keys(["Control", "n"]);
    await shown(browser, '[role="dialog"][aria-label="Create new document"]');
    await pointerClick(browser, ".tpl-card, .tpl-row", "Meeting notes");
    await shown(browser, '[role="dialog"] .dialog-body input.input', "picking the template did not ask for a name");
    await answerPrompt(browser, "products/atlas/standup");
    await waitForDisk(() => readFileSync(join(ws, "products", "atlas", "standup.md"), "utf8").includes("Attendees:"), "the file was not made from the template");
  });

  it("Design → Add design from a folder copies the pack's files into .vantrel/designs", async () => {
    const before = listOnDisk(ws, "designs").length;
    await goTo(browser, "Build", "Design");
    await press(browser, "Add design", ".tool-view");
    const dialog = '[role="dialog"][aria-label="Add design"]';
    await shown(browser, dialog);
    await fill(browser, `${dialog} input`, "Mockup");
    await press(browser, "Continue", dialog);
    await pointerClick(browser, `${dialog} button`, "Pick folder");
    await waitForDisk(() => listOnDisk(ws, "designs").length === before + 1, "no pack was added to designs.json");
    const pack = listOnDisk(ws, "designs").at(-1);
    assert.equal(pack.name, "Mockup");
    assert.deepEqual(pack.files.map((f) => f.name), ["index.html"], "only the design files are imported");
    const folder = join(ws, ".vantrel", "designs", pack.id);
    assert.equal(readFileSync(join(folder, "index.html"), "utf8"), MOCKUP);
    assert.equal(readFileSync(join(outside, "handbook", "index.html"), "utf8"), MOCKUP, "the original was touched");
  });

  it("Writing assist: LM Studio connected in Settings → AI integrations; a selection → Assist → Improve → Accept replaces it", async () => {
    await openSettings("AI integrations");
    await fill(browser, `${settings} .settings-content input[placeholder="http://127.0.0.1:1234/v1"]`, `http://127.0.0.1:${lm.port}/v1`);
    // Connect asks the address the settings hold: wait until they hold the new one.
    await waitForDisk(() => JSON.stringify(settingsFile()).includes(`127.0.0.1:${lm.port}`), "the address was not kept");
    await press(browser, "Connect", `${settings} .settings-content`);
    await waitFor(browser, (sc) => [...document.querySelectorAll(`${sc} .settings-content select option`)].some((o) => o.text === "tiny-local"), "Connect listed no model", settings).catch(async (e) => {
      const hints = await browser.execute((sc) => [...document.querySelectorAll(`${sc} [role="status"]`)].map((h) => h.textContent), settings);
      throw new Error(`${e.message}: ${hints.join(" | ")} ${JSON.stringify(lm.requests)}`);
    });
    await choose(browser, `${settings} .settings-content`, "tiny-local");
    await closeSettings();

    await goTo(browser, "Build", "Documents");
    await openFromLibrary(browser, "products/atlas/architecture.md");
    await typeAtEnd(browser, ["Enter", "Make this better."]);
    await browser.keys(["Shift", "Home"]);
    await browser.keys(["Shift"]);
    await press(browser, "Assist", ".editor-bar");
    await press(browser, "Improve");
    await shown(browser, ".assist-cols", "the suggestion was not shown beside the text");
    await press(browser, "Accept");
    const file = join(ws, "products", "atlas", "architecture.md");
    await waitForDisk(() => /^local says: \d+ chars$/m.test(readFileSync(file, "utf8")), "Accept did not replace the selection");
    assert.equal(readFileSync(file, "utf8").includes("Make this better."), false);
  });
});
