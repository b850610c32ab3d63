// The prompt, integration, settings, template, connected-folder and design-pack flows the help
// teaches, walked in the real window with the help's own names, each to where the help says it
// ends. The assistant program is a stand-in `claude` first on PATH; the native folder chooser
// answers with VANTREL_AUTOMATION_PICK (honoured only under --automation). One app start.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, waitForDisk } from "./lib/app.mjs";
import { fakeLmStudio } from "./lib/peers.mjs";
import { useApp } from "./lib/suite.mjs";
import { answerPrompt, choose, fill, keepChosen, gone, goTo, listOnDisk, openFromLibrary, pointerClick, press, readJson, shown, toastShown, toasts, typeAtEnd } from "./lib/walk.mjs";
import { dragOnto } from "./lib/walks2-drag.mjs";
import { keepFilled } from "./lib/walks2-fields.mjs";

const MOCKUP = "<!doctype html><h1>Mock</h1>\n";
/**
 * The stand-in assistant program. Started from a terminal's launch script it writes where it runs
 * and its arguments and ends; headless it answers with what it read, after a long wait for a
 * prompt that says "Take it slowly" (a first line written, its pid kept so a walk can see it
 * end). $WALK_ROOT is the suite's folder.
 */
const CLAUDE = `#!/bin/sh
if [ "$1" = --version ]; then echo "stand-in 1.0"; exit 0; fi
if [ -n "$WALK_TERMINAL_RUN" ]; then { pwd; for a in "$@"; do printf '%s\\n--\\n' "$a"; done; } > "$WALK_TERMINAL_RUN"; exit 0; fi
input=$(cat)
case "$input" in *"Take it slowly"*) printf 'Started on it.\\n'; echo $$ > "$WALK_ROOT/slow.pid"; sleep 60;; esac
printf 'stand-in read: %s\\n' "$input"
`;
/**
 * The stand-in terminal the host's terminal setting names: it keeps its arguments and runs the
 * launch script it was given (as `-e <script>`), or fails at once, as one with no display does,
 * while the file terminal-fails exists.
 */
const TERMINAL = `#!/bin/sh
if [ -e "$WALK_ROOT/terminal-fails" ]; then echo "cannot open display" >&2; exit 1; fi
printf '%s\\n' "$@" > "$WALK_ROOT/terminal-args"
WALK_TERMINAL_RUN="$WALK_ROOT/terminal-run" sh "$2" </dev/null >/dev/null 2>&1
`;

describe("help: prompts, integrations, settings and connected folders", () => {
  let browser, ws, outside, lm;
  // The stand-in program and a documentation folder outside the workspace. The one folder the
  // chooser answers with serves as the documentation folder, the project root and a design
  // pack's source.
  const s = useApp("help-ai", {
    seeded: true,
    programs: { claude: CLAUDE, "walk-terminal": TERMINAL },
    files: { "handbook/setup.md": "# Setup\n\nInstall it.\n", "handbook/index.html": MOCKUP },
    env: (c) => ({ VANTREL_AUTOMATION_PICK: join(c.root, "handbook"), TERMINAL: join(c.root, "bin", "walk-terminal"), WALK_ROOT: c.root }),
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
  /**
   * Prompts → Board → New prompt with `title`, `instruction` and the target shown as `target`,
   * then the editor's Run.
   */
  const runNewCard = async (title, instruction, target) => {
    await goTo(browser, "Build", "Prompts");
    await press(browser, "Board", ".prompts-view");
    // While a run goes on, the editor's Run saves the card and starts nothing.
    await waitFor(browser, () => ![...document.querySelectorAll(".prompts-view button")].some((b) => b.getAttribute("data-tip") === "Stop running"), "an earlier run did not end");
    await press(browser, "New prompt", ".prompts-view");
    await shown(browser, `${editor} textarea`, "the card editor did not open");
    await keepFilled(
      browser,
      [
        [`${editor} input[aria-label="Title"]`, title],
        [`${editor} textarea`, instruction],
      ],
      "the card editor did not keep the title and instruction",
    );
    await choose(browser, editor, target);
    await keepChosen(browser, editor, target);
    await press(browser, "Run", editor);
  };
  /** Design → Add design named `name` → Continue → Pick folder; resolves the pack written to designs.json. */
  const addDesignFromFolder = async (name) => {
    const before = listOnDisk(ws, "designs").length;
    await goTo(browser, "Build", "Design");
    await press(browser, "Add design", ".tool-view");
    const dialog = '[role="dialog"][aria-label="Add design"]';
    await shown(browser, dialog);
    await fill(browser, `${dialog} input`, name);
    await press(browser, "Continue", dialog);
    await pointerClick(browser, `${dialog} button`, "Pick folder");
    await waitForDisk(() => listOnDisk(ws, "designs").length === before + 1, "no pack was added to designs.json");
    await gone(browser, dialog, "the dialog stayed open after the import");
    return listOnDisk(ws, "designs").at(-1);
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
    // The same folder as the project root: the assistant runs there. The role is chosen once
    // the first connect has ended (the choice is locked while it runs), again until it holds.
    await waitFor(
      browser,
      (r) => {
        const select = document.querySelector(r);
        if (!select || select.disabled) return false;
        if (select.value === "project") return true;
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, "project");
        select.dispatchEvent(new Event("change", { bubbles: true }));
        return false;
      },
      "the role Project root folder could not be chosen",
      `${settings} select[aria-label="Role for the next connected folder"]`,
    );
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

  it("Settings → AI integrations → Claude API: the key typed is masked and kept in the keyring, never in the settings file; cleared, it leaves the keyring", async () => {
    const field = `${settings} .settings-content input[placeholder="sk-ant-…"]`;
    const secret = async () => (await s.app.invoke("read_secret", { key: "anthropic-api-key" })).value;
    const key = "sk-ant-walk-typed";
    await openSettings("AI integrations");
    await shown(browser, field, "the Claude API had no key field");
    assert.equal(await browser.execute((f) => document.querySelector(f).type, field), "password", "the key was shown in clear");
    await keepFilled(browser, [[field, key]]);
    await waitForDisk(async () => (await secret()) === key, "the key did not reach the keyring");
    // A field saved after the key rewrites the settings file; the key must not come with it.
    await keepFilled(browser, [[`${settings} .settings-content input[placeholder="claude-sonnet-4-6"]`, "claude-walk-model"]]);
    await waitForDisk(() => JSON.stringify(settingsFile()).includes("claude-walk-model"), "the model was not saved");
    assert.equal(JSON.stringify(settingsFile()).includes(key), false, "the key was written to the settings file");
    await keepFilled(browser, [[field, ""]]);
    await waitForDisk(async () => (await secret()) === null, "clearing the key left it in the keyring");
    await closeSettings();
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
    const pack = await addDesignFromFolder("Mockup");
    assert.equal(pack.name, "Mockup");
    assert.deepEqual(pack.files.map((f) => f.name), ["index.html"], "only the design files are imported");
    const folder = join(ws, ".vantrel", "designs", pack.id);
    assert.equal(readFileSync(join(folder, "index.html"), "utf8"), MOCKUP);
    assert.equal(readFileSync(join(outside, "handbook", "index.html"), "utf8"), MOCKUP, "the original was touched");
  });

  it("Writing assist: LM Studio connected in Settings → AI integrations; a selection → Assist → Improve → Accept replaces it; Custom… sends its instruction, Regenerate asks again, Discard keeps the text", async () => {
    await openSettings("AI integrations");
    await keepFilled(browser, [[`${settings} .settings-content input[placeholder="http://127.0.0.1:1234/v1"]`, `http://127.0.0.1:${lm.port}/v1`]]);
    // Connect asks the address the settings hold: wait until they hold the new one.
    await waitForDisk(() => JSON.stringify(settingsFile()).includes(`127.0.0.1:${lm.port}`), "the address was not kept").catch(async (e) => {
      const field = await browser.execute((sc) => document.querySelector(`${sc} .settings-content input[placeholder="http://127.0.0.1:1234/v1"]`)?.value, settings);
      throw new Error(`${e.message} (the field reads ${field})`);
    });
    await press(browser, "Connect", `${settings} .settings-content`);
    await waitFor(browser, (sc) => [...document.querySelectorAll(`${sc} .settings-content select option`)].some((o) => o.text === "tiny-local"), "Connect listed no model", settings).catch(async (e) => {
      const hints = await browser.execute((sc) => [...document.querySelectorAll(`${sc} [role="status"]`)].map((h) => h.textContent), settings);
      throw new Error(`${e.message}: ${hints.join(" | ")} ${JSON.stringify(lm.requests)}`);
    });
    await choose(browser, `${settings} .settings-content`, "tiny-local");
    await closeSettings();

    await goTo(browser, "Build", "Documents");
    await openFromLibrary(browser, "products/atlas/architecture.md");
    /** Types `line` on a line of its own, selects it and picks `action` in the Assist menu. */
    const assistOnNewLine = async (line, action) => {
      await typeAtEnd(browser, ["Enter", line]);
      await browser.keys(["Shift", "Home"]);
      await browser.keys(["Shift"]);
      await press(browser, "Assist", ".editor-bar");
      await press(browser, action);
    };
    await assistOnNewLine("Make this better.", "Improve");
    await shown(browser, ".assist-cols", "the suggestion was not shown beside the text");
    await press(browser, "Accept");
    const file = join(ws, "products", "atlas", "architecture.md");
    await waitForDisk(() => /^local says: \d+ chars$/m.test(readFileSync(file, "utf8")), "Accept did not replace the selection");
    assert.equal(readFileSync(file, "utf8").includes("Make this better."), false);

    // Custom… sends the instruction typed; Regenerate asks again; Discard leaves the text as it was.
    const chats = () => lm.requests.filter((r) => r.url === "/v1/chat/completions");
    await assistOnNewLine("Keep me.", "Custom…");
    await shown(browser, '[role="dialog"] .dialog-body input.input', "Custom… asked for no instruction");
    await answerPrompt(browser, "turn this into a checklist");
    await shown(browser, '[role="dialog"][aria-label="Assist"] textarea[aria-label="Suggestion"]', "the custom suggestion was not shown");
    const asked = chats().length;
    assert.match(JSON.stringify(chats().at(-1).body), /turn this into a checklist/);
    await press(browser, "Regenerate", '[role="dialog"][aria-label="Assist"]');
    await waitFor(browser, () => !!document.querySelector('[role="dialog"][aria-label="Assist"] textarea[aria-label="Suggestion"]'), "Regenerate showed no new suggestion");
    await waitForDisk(() => chats().length === asked + 1, "Regenerate did not ask the model again");
    await press(browser, "Discard", '[role="dialog"][aria-label="Assist"]');
    await gone(browser, '[role="dialog"][aria-label="Assist"]');
    await waitForDisk(() => /^Keep me\.$/m.test(readFileSync(file, "utf8")), "the line was not kept after Discard");
    assert.equal(readFileSync(file, "utf8").match(/^local says:/gm).length, 1, "Discard put the suggestion in");
  });

  it("the composer's Hand off to agent opens the terminal in the project folder with the payload as Claude's prompt; a terminal that fails says so", async () => {
    await goTo(browser, "Build", "Documents");
    const composer = '[role="dialog"][aria-label="Compose context"]';
    await press(browser, "Compose context", ".topbar");
    await shown(browser, `${composer} .pick-row`, "the composer listed no documents");
    await browser.execute((c) => document.querySelector(`${c} [aria-label="products/atlas/vision.md"]`).closest(".pick-row").click(), composer);
    await press(browser, "Hand off to agent", composer);
    await toastShown(browser, /Handed \d[\d,]* tokens to the agent/);
    await gone(browser, composer, "the composer stayed open after the hand-off");
    // The terminal was given the launch script, which ran the program in the project folder.
    const args = readFileSync(join(outside, "terminal-args"), "utf8").trimEnd().split("\n");
    assert.equal(args[0], "-e");
    assert.match(args[1], /\/vantrel-term-\d+-\d+[^/]*\/run\.command$/);
    const script = readFileSync(args[1], "utf8").split("\n");
    assert.equal(script[2], `cd '${join(outside, "handbook")}' || exit 1`);
    // Found on PATH by its version probe only, the program is named bare.
    assert.ok(script[3].startsWith(`'claude' '--permission-mode' `), script[3]);
    await waitForDisk(() => readFileSync(join(outside, "terminal-run"), "utf8").includes("--"), "the launch script did not start the program");
    const [folder, ...rest] = readFileSync(join(outside, "terminal-run"), "utf8").split("\n");
    const argv = rest.join("\n").split("\n--\n").slice(0, -1);
    assert.equal(folder, join(outside, "handbook"), "Claude did not start in the project folder");
    assert.equal(argv[0], "--permission-mode");
    assert.match(argv.at(-1), /## products\/atlas\/vision\.md[\s\S]*A workspace that keeps planning/, "the payload was not the prompt");

    // A terminal that ends at once with an error is a failure, and the composer stays open.
    writeFileSync(join(outside, "terminal-fails"), "");
    try {
      await press(browser, "Compose context", ".topbar");
      await shown(browser, `${composer} .pick-row`);
      // Ticked again when the hand-off cleared the pick.
      await browser.execute((c) => {
        const box = document.querySelector(`${c} [aria-label="products/atlas/vision.md"]`);
        if (!box.checked) box.closest(".pick-row").click();
      }, composer);
      await press(browser, "Hand off to agent", composer);
      await toastShown(browser, /Terminal could not be opened\./);
      await shown(browser, composer, "the composer closed on a failed hand-off");
    } finally {
      rmSync(join(outside, "terminal-fails"), { force: true });
    }
    await press(browser, "Close", composer);
    await gone(browser, composer);
  });

  it("a card with the Claude (Terminal) target: Run opens Claude in a terminal in the project folder with the card's prompt", async () => {
    rmSync(join(outside, "terminal-run"), { force: true });
    await runNewCard("Pair on it", "Walk me through the plan.", "Claude (Terminal)");
    await waitForDisk(() => readFileSync(join(outside, "terminal-run"), "utf8").includes("Walk me through the plan."), "the terminal did not run Claude with the card's prompt");
    assert.equal(readFileSync(join(outside, "terminal-run"), "utf8").split("\n")[0], join(outside, "handbook"), "Claude did not start in the project folder");
    await waitForDisk(
      () => listOnDisk(ws, "prompts", "prompts").some((c) => c.title === "Pair on it" && !c.running && c.output === "Opened in Terminal — Claude is running there."),
      "the card did not say the terminal was opened",
    );
    await browser.keys(["Escape"]);
    await gone(browser, editor);
    // The run ends after the card's answer (the connected folders are pulled): until then the
    // board offers Stop, and a Run starts nothing.
    await waitFor(browser, () => ![...document.querySelectorAll(".prompts-view button")].some((b) => b.getAttribute("data-tip") === "Stop running"), "the run did not end");
  });

  it("the jobs popover: Stop ends a long Claude CLI run, which is shown as Stopped", async () => {
    await runNewCard("Slow review", "Take it slowly.", "Claude CLI");
    await press(browser, "Run", '[aria-label="Run 1 prompt?"]');
    await waitForDisk(() => readFileSync(join(outside, "slow.pid"), "utf8").trim() !== "", "the long run did not start");
    const pid = Number(readFileSync(join(outside, "slow.pid"), "utf8"));
    await browser.keys(["Escape"]);
    await gone(browser, editor);

    const popover = '[role="dialog"][aria-label="Background jobs"]';
    await press(browser, "Background jobs", ".topstrip");
    await shown(browser, popover, "the jobs popover did not open");
    await waitFor(browser, (p) => [...document.querySelectorAll(`${p} .jobs-running`)].some((r) => r.textContent.includes("Slow review")), "the run was not listed as running", popover).catch(async (e) => {
      throw new Error(`${e.message}: ${await browser.execute((p) => document.querySelector(p)?.textContent, popover)}`);
    });
    await press(browser, "Stop", `${popover} .jobs-running`);
    const row = () => browser.execute((p) => [...document.querySelectorAll(`${p} .jobs-row`)].find((r) => r.textContent.includes("Slow review"))?.textContent, popover);
    await waitFor(browser, (p) => [...document.querySelectorAll(`${p} .jobs-done.is-stopped`)].some((r) => r.textContent.includes("Slow review") && r.textContent.includes("Stopped")), "the job was not shown as Stopped", popover);
    // The program is ended, not left running behind the popover.
    await waitForDisk(() => {
      try {
        process.kill(pid, 0);
        return false;
      } catch {
        return true;
      }
    }, "the stopped program is still running");
    // Once the run has returned, the card and the job still read as stopped, not as a failure.
    await waitForDisk(() => listOnDisk(ws, "prompts", "prompts").some((c) => c.title === "Slow review" && !c.running && c.stopped && c.output?.includes("Started on it.")), "the card was not kept as stopped with what the program wrote");
    const shownRow = await row();
    assert.match(shownRow, /Stopped/);
    assert.doesNotMatch(shownRow, /exited with code|Failed/);
    assert.equal((await toasts(browser)).some((t) => /finished with an error/.test(t)), false, "a stopped run was reported as failed");
    // The run is recorded, as stopped.
    await waitForDisk(() => listOnDisk(ws, "runs", "runs").some((r) => r.promptTitle === "Slow review" && r.stopped), "no stopped run was recorded");
    await browser.keys(["Escape"]);
    await gone(browser, popover);
    // The card's editor heads what the program wrote before the stop "Stopped", not "Error".
    const id = listOnDisk(ws, "prompts", "prompts").find((c) => c.title === "Slow review").id;
    await pointerClick(browser, `.pb-card[data-card-id="${id}"] .pb-card-title`);
    await waitFor(browser, (e) => /Stopped/.test(document.querySelector(e)?.textContent ?? "") && !/\bError\b/.test(document.querySelector(e).textContent), "the card editor did not show the run as Stopped", editor);
    await browser.keys(["Escape"]);
    await gone(browser, editor);
  });

  it("the Library tab: a built-in picked, Save a copy keeps it as your own, Use prompt copies it onto the board", async () => {
    await goTo(browser, "Build", "Prompts");
    await press(browser, "Library", ".prompts-view");
    await fill(browser, '.prompts-view input[placeholder="Search the library…"]', "refactor");
    await pointerClick(browser, ".prompts-view .library-row", "Refactor");
    const pane = ".prompts-view .prompts-detail";
    await waitFor(browser, (d) => document.querySelector(d)?.textContent.includes("Built-in · edits save as your own copy"), "the built-in did not open in the editor", pane);
    await fill(browser, `${pane} input[placeholder="Name"]`, "Refactor carefully");
    await press(browser, "Save a copy", pane);
    const templates = () => readJson(join(s.app.configDir, "templates.json")).prompts ?? [];
    await waitForDisk(() => templates().some((t) => t.name === "Refactor carefully" && !t.builtin), "the copy was not saved to the library");
    const copy = templates().find((t) => t.name === "Refactor carefully");
    assert.match(copy.body, /\{\{target\}\}/, "the copy lost the instruction");
    // The saved copy is shown now: your own, saved under its own id.
    await waitFor(browser, (d) => document.querySelector(d)?.textContent.includes("Your library prompt"), "the pane did not show the saved copy", pane);
    await press(browser, "Use prompt", pane);
    await waitForDisk(() => listOnDisk(ws, "prompts", "prompts").some((c) => c.title === "Refactor carefully"), "Use prompt made no card");
    assert.equal(listOnDisk(ws, "prompts", "prompts").find((c) => c.title === "Refactor carefully").templateId, copy.id);
    await shown(browser, `${editor} textarea`, "the new card did not open in the card editor");
    assert.match(await browser.execute((e) => document.querySelector(`${e} textarea`).value, editor), /^Refactor \{\{target\}\}/);
    await shown(browser, ".prompts-view .pb-col", "Use prompt did not go back to the board");
    await browser.execute((e) => document.querySelector(`${e} textarea`).focus(), editor);
    await browser.keys(["Escape"]);
    await gone(browser, editor);
  });

  it("the prompt board: a card dragged to another column is saved in that stage", async () => {
    await goTo(browser, "Build", "Prompts");
    await press(browser, "Board", ".prompts-view");
    await dragOnto(browser, '.pb-card[data-card-id="pc-2"] .pb-card-title', 'section.pb-col[data-stage="idea"]');
    await waitForDisk(() => listOnDisk(ws, "prompts", "prompts").find((c) => c.id === "pc-2").stage === "idea", "the dragged card kept its stage");
    assert.equal(await browser.execute((e) => !!document.querySelector(e), editor), false, "the drag opened the card");
  });

  it("Design → a pack's Files tab: a file changed and saved is written to the pack folder, and the preview shows the change", async () => {
    await goTo(browser, "Build", "Design");
    await pointerClick(browser, ".design-card", "Landing page");
    await press(browser, "Files", ".design-detail");
    await shown(browser, ".design-detail .design-code-editor .cm-content", "the Files tab opened no file");
    await browser.execute(() => document.querySelector(".design-detail .design-code-editor .cm-content").focus());
    await browser.keys(["Control", "End"]);
    await browser.keys(["Control"]);
    for (const key of "Edited here") await browser.keys([key]);
    await shown(browser, ".design-detail .design-files-unsaved", "the edit was not marked unsaved");
    await press(browser, "Save", ".design-detail .design-files-bar");
    const file = join(ws, ".vantrel", "designs", "d-1", "index.html");
    await waitForDisk(() => readFileSync(file, "utf8").endsWith("Edited here"), "Save did not write the file");
    await gone(browser, ".design-detail .design-files-unsaved", "the file stayed marked unsaved");
    assert.equal(listOnDisk(ws, "designs").find((p) => p.id === "d-1").files.length, 2, "the pack's files changed");

    await press(browser, "Preview", ".design-detail");
    await shown(browser, ".design-detail iframe", "the preview showed no frame");
    await browser.switchToFrame(await browser.$(".design-detail iframe"));
    try {
      await browser.waitUntil(() => browser.execute(() => document.body?.textContent.includes("Edited here")), { timeout: 15000, interval: 100, timeoutMsg: "the preview did not show the change" });
    } finally {
      await browser.switchToParentFrame();
    }
  });

  it("Add design from a folder with no design files adds a pack with no files, whose preview says it has no entry file", async () => {
    // The chooser answers with the handbook folder: its one design file is set aside meanwhile.
    const page = join(outside, "handbook", "index.html");
    renameSync(page, `${page}.aside`);
    try {
      assert.deepEqual((await addDesignFromFolder("Notes only")).files, []);
    } finally {
      renameSync(`${page}.aside`, page);
    }
    await pointerClick(browser, ".design-card", "Notes only");
    await waitFor(browser, () => document.querySelector(".design-detail .design-preview-error")?.textContent === "No HTML entry file found in pack", "the empty pack's preview did not say why it is empty");
  });

  it("Settings → Library → Export writes your own prompts to the folder picked as markdown files, not the built-ins", async () => {
    // Last: the export lands in the handbook folder the other steps use.
    const before = new Set(readdirSync(join(outside, "handbook")));
    await openSettings("Library");
    await press(browser, "Export", `${settings} .settings-content`);
    const written = () => readdirSync(join(outside, "handbook")).filter((f) => !before.has(f));
    // Each file is written beside itself and renamed into place: the folder is read once no
    // such half-written file is left.
    await waitForDisk(() => written().length > 0 && !written().some((f) => /^\.vt-.*\.tmp$/.test(f)), "Export wrote no file");
    assert.ok(written().every((f) => f.endsWith(".md")), `not markdown: ${written()}`);
    const texts = written().map((f) => readFileSync(join(outside, "handbook", f), "utf8"));
    assert.ok(texts.some((t) => t.includes("Refactor carefully")), "your own prompt was not exported");
    assert.equal(texts.length, readJson(join(s.app.configDir, "templates.json")).prompts.filter((t) => !t.builtin).length, "the built-ins were exported too, or an own prompt was left out");
    await closeSettings();
  });

  it("Settings → Library: Remove hides a built-in prompt, Restore brings the hidden ones back", async () => {
    const hidden = () => readJson(join(s.app.configDir, "templates.json")).hiddenPromptIds ?? [];
    const card = `${settings} .library-card[data-template="explain"]`;
    await openSettings("Library");
    await pointerClick(browser, card);
    const editorPanel = '[role="dialog"][aria-label="New library prompt"]';
    await press(browser, "Remove", editorPanel);
    await press(browser, "Remove", '[aria-label="Remove built-in prompt?"]');
    await waitForDisk(() => hidden().includes("explain"), "Remove did not hide the built-in");
    await gone(browser, card, "the hidden built-in stayed in the list");
    await press(browser, "Restore", `${settings} .settings-content`);
    await toastShown(browser, /Built-in prompts restored/);
    await waitForDisk(() => !hidden().includes("explain"), "Restore did not bring the built-in back");
    await shown(browser, card, "the restored built-in was not listed again");
    await closeSettings();
  });
});
