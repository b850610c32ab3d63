// The launcher, the start choice, the workspace load and the shell in the real window: recents
// and their filter, a further window with a path, a fresh workspace's root product and
// global.json on disk, a folder that cannot be listed, the rail and the palette reaching every
// tool, finding a word from the palette at once (a Chinese one from the middle of a sentence,
// and one character of it), opening a document from the palette, and Escape
// over stacked overlays.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { click, sleep, startApp, waitFor, waitForDisk, waitForPage } from "./lib/app.mjs";

const envelope = (state) => JSON.stringify({ state, version: 0 });
const settingsFile = (home) => join(home, "config", "com.vantrel.app", "settings.json");
function writeSettings(home, stores) {
  mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
  const members = Object.fromEntries(Object.entries(stores).map(([name, state]) => [name, envelope(state)]));
  writeFileSync(settingsFile(home), JSON.stringify(members));
}
function storedWorkspace(home) {
  try {
    const text = JSON.parse(readFileSync(settingsFile(home), "utf8"))["vantrel-workspace"];
    return text ? JSON.parse(text).state : null;
  } catch {
    return null;
  }
}
const shellShown = (browser, name) =>
  waitFor(
    browser,
    (n) => document.querySelector(".app-shell .crumb.proj")?.textContent === n,
    `the shell of ${name} was not shown`,
    name,
  );
const place = (browser) =>
  browser.execute(() => ({
    space: document.querySelector(".rail-group.on")?.getAttribute("data-space") ?? null,
    tool: document.querySelector('.rail-tool[aria-current="page"]')?.getAttribute("aria-label") ?? null,
    view:
      document.querySelector(".view-row [data-view]")?.getAttribute("data-view") ??
      document.querySelector(".view-row .tool-title")?.textContent ??
      (document.querySelector(".main") ? "documents" : null),
  }));
const overlays = (browser) =>
  browser.execute(() => [...document.querySelectorAll(".scrim")].map((s) => s.querySelector("[aria-label]")?.getAttribute("aria-label")));

function makeWorkspace(root, name, files) {
  const ws = join(root, name);
  for (const [rel, text] of Object.entries(files)) {
    mkdirSync(join(ws, rel, ".."), { recursive: true });
    writeFileSync(join(ws, rel), text);
  }
  mkdirSync(ws, { recursive: true });
  return ws;
}

describe("launcher and workspace shell", () => {
  let root;
  const homes = [];
  const newHome = () => {
    const home = mkdtempSync(join(tmpdir(), "vantrel-shell-home-"));
    homes.push(home);
    return home;
  };
  before(() => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-shell-")));
  });
  after(() => {
    homes.forEach((h) => rmSync(h, { recursive: true, force: true }));
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("lists the recents newest first, filters them, and forgets one without opening it", async () => {
    const home = newHome();
    const now = Date.now();
    writeSettings(home, {
      "vantrel-workspace": {
        recents: [
          { path: "/home/ada/Projects/Alpha", name: "stored-name", lastOpenedAt: now - 90_000 },
          { path: "/srv/beta", name: "beta", lastOpenedAt: now - 3 * 3600_000 },
        ],
        lastPath: null,
      },
    });
    const app = await startApp({ home });
    try {
      const { browser } = app;
      await waitFor(browser, () => document.querySelectorAll(".proj-card").length === 2, "the recents were not shown");
      const cards = await browser.execute(() =>
        [...document.querySelectorAll(".proj-card")].map((c) => ({
          title: c.getAttribute("title"),
          glyph: c.querySelector(".proj-glyph").textContent,
          path: c.querySelector(".proj-path").textContent,
          time: c.querySelector(".proj-time").textContent,
        })),
      );
      assert.deepEqual(cards, [
        { title: "/home/ada/Projects/Alpha", glyph: "S", path: "~/Projects/Alpha", time: "Opened 2m ago" },
        { title: "/srv/beta", glyph: "B", path: "/srv/beta", time: "Opened 3h ago" },
      ]);
      const search = await browser.$('input[aria-label="Search recent projects"]');
      await search.setValue("PROJECTS");
      await waitFor(browser, () => document.querySelectorAll(".proj-card").length === 1, "the filter did not apply");
      await search.setValue("zzz");
      await waitFor(browser, () => document.querySelector(".launcher-main .empty-hint")?.textContent === "No projects match “zzz”.", "no empty filter text");
      await search.setValue("   ");
      await waitFor(browser, () => document.querySelectorAll(".proj-card").length === 2, "spaces did not show every recent");
      await click(browser, '[aria-label="Remove beta from recent"]');
      await waitForDisk(() => storedWorkspace(home).recents.length === 1, "the forgotten recent stayed in settings.json");
      assert.equal(await browser.execute(() => !!document.querySelector(".launcher")), true);
    } finally {
      await app.stop();
    }
  });

  it("reopens the last workspace: one root product named after the folder, active, and global.json written", async () => {
    const ws = makeWorkspace(root, "Fresh Project", { "docs/guide.md": "# Guide\n\nSee [[notes]].\n", "docs/notes.md": "# Notes\n" });
    const home = newHome();
    writeSettings(home, { "vantrel-workspace": { recents: [], lastPath: ws } });
    const app = await startApp({ home });
    try {
      const { browser } = app;
      await shellShown(browser, "Fresh Project");
      const global = join(ws, ".vantrel", "global.json");
      const productFile = join(ws, ".vantrel", "products", "fresh-project", "settings.json");
      // The load writes both files without waiting on either; each lands on its own.
      await waitForDisk(() => existsSync(global) && existsSync(productFile), "global.json or the product file was not written");
      const products = readdirSync(join(ws, ".vantrel", "products"));
      assert.deepEqual(products, ["fresh-project"]);
      const product = JSON.parse(readFileSync(productFile, "utf8"));
      assert.deepEqual(
        { name: product.name, slug: product.slug, docRoot: product.docRoot, order: product.order, status: product.status, color: product.color },
        { name: "Fresh Project", slug: "fresh-project", docRoot: "", order: 0, status: "active", color: "var(--sage-500)" },
      );
      assert.deepEqual(JSON.parse(readFileSync(global, "utf8")), { activeProductId: product.id });
      await waitForDisk(() => storedWorkspace(home).recents[0]?.path === ws, "the workspace did not become the first recent");
    } finally {
      await app.stop();
    }
    // A second load of the same folder finds the product and creates none.
    const again = await startApp({ home });
    try {
      await shellShown(again.browser, "Fresh Project");
      await sleep(500);
      assert.deepEqual(readdirSync(join(ws, ".vantrel", "products")), ["fresh-project"]);
    } finally {
      await again.stop();
    }
  });

  it("keeps an unreadable product file and makes no root product beside it", async () => {
    const ws = makeWorkspace(root, "Damaged", { "a.md": "# A\n", ".vantrel/products/old/settings.json": '{"id": "p1", ' });
    const home = newHome();
    writeSettings(home, { "vantrel-workspace": { recents: [], lastPath: ws } });
    const app = await startApp({ home });
    try {
      await shellShown(app.browser, "Damaged");
      await waitFor(
        app.browser,
        () => [...document.querySelectorAll(".toast")].some((t) => /Couldn't read \.vantrel\/products\/old\/settings\.json/.test(t.textContent)),
        "the unreadable file was not reported",
      );
      await sleep(500);
      assert.deepEqual(readdirSync(join(ws, ".vantrel", "products")), ["old"]);
      assert.equal(readFileSync(join(ws, ".vantrel", "products", "old", "settings.json"), "utf8"), '{"id": "p1", ');
    } finally {
      await app.stop();
    }
  });

  it("a folder that cannot be listed: the toast, the launcher again, and the recent gone", async () => {
    const missing = join(root, "gone-away");
    const home = newHome();
    writeSettings(home, { "vantrel-workspace": { recents: [{ path: missing, name: "gone-away", lastOpenedAt: 1 }], lastPath: missing } });
    const app = await startApp({ home });
    try {
      const { browser } = app;
      await waitFor(browser, () => /^Couldn't open gone-away: /.test(document.querySelector(".toast")?.textContent?.trim() ?? ""), "no failure toast");
      await waitFor(browser, () => !!document.querySelector(".launcher .launcher-empty"), "the window did not return to the launcher");
      await waitForDisk(() => {
        const stored = storedWorkspace(home);
        return stored.recents.length === 0 && stored.lastPath === null;
      }, "the broken recent stayed");
    } finally {
      await app.stop();
    }
  });

  describe("in an open workspace", () => {
    let app, ws;
    before(async () => {
      ws = makeWorkspace(root, "Tour", {
        "docs/alpha.md": "---\ntitle: Alpha plan\n---\n# Alpha\n\nThe alpha text.\n\n使用命令面板打开设置。\n",
        "docs/beta.md": "# Beta\n\nLinks to [[alpha]].\n",
      });
      const home = newHome();
      writeSettings(home, { "vantrel-workspace": { recents: [], lastPath: ws } });
      app = await startApp({ home });
      await shellShown(app.browser, "Tour");
    });
    after(async () => app?.stop());

    /** The palette has answered `query` and its In documents group holds alpha.md. */
    const inDocuments = (query) =>
      waitFor(
        app.browser,
        (q) =>
          document.querySelector(".pal-list")?.getAttribute("data-answered") === q &&
          [...document.querySelectorAll(".pal-item .pal-name strong")].some((n) => n.textContent === "alpha.md"),
        `the palette's In documents group did not find alpha.md by ${query}`,
        query,
      );
    const openPalette = async () => {
      await app.browser.keys(["Control", "k"]);
      await waitFor(app.browser, () => !!document.activeElement?.closest(".palette"), "the palette did not take the focus");
    };

    it("finds a word inside a document from the palette as soon as the workspace is open", async () => {
      const { browser } = app;
      await openPalette();
      // "text" stands only in alpha's body: no file row matches it, so only the index can find it.
      await browser.keys("text".split(""));
      await inDocuments("text");
      // The index is built and answers in a Web Worker under the app's scheme and policy.
      assert.deepEqual(
        await browser.execute(() => ["data-index", "data-index-in"].map((a) => document.querySelector(".pal-list").getAttribute(a))),
        ["ready", "worker"],
      );
      // A word from the middle of a Chinese sentence, and then one character of it: the worker
      // splits the run into words with the platform's segmenter, which the page has as well.
      await browser.keys(["Control", "a"]);
      await browser.keys(["面", "板"]);
      await inDocuments("面板");
      await browser.keys(["Backspace"]);
      await inDocuments("面");
      assert.equal(await browser.execute(() => typeof Intl.Segmenter), "function");
      await browser.keys(["Escape"]);
      await waitFor(browser, () => !document.querySelector(".palette"), "the palette stayed open");
    });

    it("left alone, gives back its compiled code and caches, and then searches and draws as before", async () => {
      const { browser } = app;
      // A few seconds after the last input the web process lets go of what the engine can make
      // again; the search worker's index and the page's state are not among it.
      await sleep(6500);
      await openPalette();
      await browser.keys("text".split(""));
      await inDocuments("text");
      await browser.keys(["Escape"]);
      await waitFor(browser, () => !document.querySelector(".palette"), "the palette stayed open");
      await click(browser, '.app-rail [aria-label="Analyze"]');
      await waitFor(browser, () => document.querySelector(".view-row [data-view]")?.getAttribute("data-view") === "OverviewDashboard", "the overview was not drawn");
      await click(browser, '.app-rail [aria-label="Build"]');
      await waitFor(browser, () => document.querySelector(".library .file-row") !== null, "the library was not drawn");
    });

    it("the duplicates view compares the documents and shows the report", async () => {
      const { browser } = app;
      await browser.keys(["Control", "k"]);
      await waitFor(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not take the focus");
      await browser.keys("Find duplicate content".split(""));
      await waitFor(browser, () => document.querySelector(".pal-item.cursor .pal-name")?.textContent === "Find duplicate content", "no duplicates command");
      await browser.keys(["Enter"]);
      await waitFor(
        browser,
        () => document.querySelector(".dup-modal .graph-head .muted")?.textContent === "2 docs compared" && !!document.querySelector(".dup-empty"),
        "the duplicates view showed no report",
      );
      await browser.keys(["Escape"]);
      await waitFor(browser, () => !document.querySelector(".dup-modal"), "the duplicates view stayed open");
    });

    it("a further window opened with a path opens it; one without a path stays on the launcher", async () => {
      const { browser } = app;
      const main = await browser.getWindowHandle();
      const other = makeWorkspace(root, "Second", { "readme.md": "# Second\n" });
      for (const [path, expect] of [
        [other, "shell"],
        [null, "launcher"],
      ]) {
        const before = await browser.getWindowHandles();
        assert.deepEqual(await app.invoke("open_new_window", { path }), { ok: true, value: null });
        let handles = before;
        await browser.waitUntil(async () => (handles = await browser.getWindowHandles()).length > before.length, { timeout: 10000 });
        await browser.switchToWindow(handles.find((h) => !before.includes(h)));
        await waitForPage(browser);
        if (expect === "shell") {
          await shellShown(browser, "Second");
          // The load's last step records the active product; the window may close only after it.
          for (let i = 0; i < 100 && !existsSync(join(other, ".vantrel", "global.json")); i++) await sleep(100);
        } else await waitFor(browser, () => !!document.querySelector(".launcher"), "the further window left the launcher");
        await sleep(300);
        assert.equal(await browser.execute(() => !!document.querySelector(".launcher")), expect === "launcher");
        await browser.closeWindow();
        await browser.switchToWindow(main);
      }
      assert.ok(existsSync(join(other, ".vantrel", "global.json")));
    });

    it("the rail reaches every space and tool", async () => {
      const { browser } = app;
      const tour = [
        ["Home", { space: "home", tool: null, view: "PortfolioView" }],
        ["Plan", { space: "plan", tool: "Roadmap", view: "RoadmapView" }],
        ["Features", { space: "plan", tool: "Features", view: "FeaturesView" }],
        ["Tasks", { space: "plan", tool: "Tasks", view: "TasksView" }],
        ["Ideas", { space: "plan", tool: "Ideas", view: "IdeasView" }],
        ["Notes", { space: "plan", tool: "Notes", view: "NotesView" }],
        ["Build", { space: "build", tool: "Documents", view: "documents" }],
        ["Prompts", { space: "build", tool: "Prompts", view: "PromptsView" }],
        ["Send", { space: "build", tool: "Send", view: "SendView" }],
        ["Design", { space: "build", tool: "Design", view: "DesignsView" }],
        ["Analyze", { space: "analyze", tool: "Overview", view: "OverviewDashboard" }],
        ["Today", { space: "analyze", tool: "Today", view: "TodayView" }],
        ["Activity", { space: "analyze", tool: "Activity", view: "NotificationsView" }],
        ["Runs", { space: "analyze", tool: "Runs", view: "TimelineView" }],
        ["Doc health", { space: "analyze", tool: "Doc health", view: "Doc health" }],
      ];
      for (const [label, expected] of tour) {
        await click(browser, `.app-rail [aria-label="${label}"]`);
        await waitFor(browser, (v) => {
          const el = document.querySelector(".view-row [data-view]")?.getAttribute("data-view") ?? document.querySelector(".view-row .tool-title")?.textContent;
          return (el ?? (document.querySelector(".main") ? "documents" : null)) === v;
        }, `${label} did not show ${expected.view}`, expected.view);
        assert.deepEqual(await place(browser), expected, label);
      }
      // Selecting the active space again keeps the tool.
      await click(browser, '.app-rail [aria-label="Analyze"]');
      assert.equal((await place(browser)).tool, "Doc health");
    });

    it("the palette's commands reach every space, and Mod+2 on a Plan tool stays put", async () => {
      const { browser } = app;
      const go = [
        ["Go to Home", "home", null],
        ["Go to Roadmap", "plan", "Roadmap"],
        ["Go to Features", "plan", "Features"],
        ["Go to Tasks", "plan", "Tasks"],
        ["Go to Ideas", "plan", "Ideas"],
        ["Go to Notes", "plan", "Notes"],
        ["Go to Documents", "build", "Documents"],
        ["Go to Design", "build", "Design"],
        ["Send a prompt", "build", "Send"],
        ["Open prompts", "build", "Prompts"],
        ["Go to Overview", "analyze", "Overview"],
        ["Go to Today", "analyze", "Today"],
        ["Go to Activity", "analyze", "Activity"],
        ["Go to Runs", "analyze", "Runs"],
        ["Go to Doc health", "analyze", "Doc health"],
      ];
      for (const [title, space, tool] of go) {
        await browser.keys(["Control", "k"]);
        await waitFor(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not take the focus");
        await browser.keys(title.split(""));
        await waitFor(browser, (t) => document.querySelector(".pal-item.cursor .pal-name")?.textContent === t, `"${title}" was not the first row`, title);
        await browser.keys(["Enter"]);
        await waitFor(browser, () => !document.querySelector(".palette"), "the palette stayed open");
        const at = await place(browser);
        assert.deepEqual([at.space, at.tool], [space, tool], title);
      }
      await click(browser, '.app-rail [aria-label="Plan"]');
      await click(browser, '.app-rail [aria-label="Notes"]');
      await browser.keys(["Control", "2"]);
      await sleep(200);
      assert.equal((await place(browser)).tool, "Notes");
      await browser.keys(["Control", "3"]);
      await waitFor(browser, () => document.querySelector('.rail-tool[aria-current="page"]')?.getAttribute("aria-label") === "Documents", "Mod+3 did not go to Build");
    });

    it("opens a document from the palette's file rows", async () => {
      const { browser } = app;
      await browser.keys(["Control", "k"]);
      await waitFor(browser, () => !!document.querySelector(".palette"), "no palette");
      await browser.keys("beta".split(""));
      await waitFor(browser, () => [...document.querySelectorAll(".pal-group-label")].some((l) => l.textContent === "Files"), "no file rows");
      await browser.execute(() => {
        const row = [...document.querySelectorAll(".pal-item")].find((r) => r.querySelector(".pal-hint")?.textContent === "docs/beta.md");
        row.click();
      });
      await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "docs/beta.md", "the document did not open");
      assert.match(await browser.execute(() => document.querySelector(".editor .md").textContent), /Links to alpha/);
      assert.equal(await browser.execute(() => !!document.querySelector(".palette")), false);
    });
    it("walks the palette's rows past its fold with the arrows, each row in view and drawn as the cursor reaches it", async () => {
      const { browser } = app;
      await browser.keys(["Control", "k"]);
      await waitFor(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not take the focus");
      await waitFor(browser, () => document.querySelectorAll(".pal-item").length > 0, "no rows");
      const box = () =>
        browser.execute(() => {
          const list = document.querySelector(".pal-list").getBoundingClientRect();
          const rows = [...document.querySelectorAll(".pal-item")];
          const row = document.querySelector(".pal-item.cursor");
          const name = row.querySelector(".pal-name").getBoundingClientRect();
          return { rows: rows.length, at: rows.indexOf(row), list: [list.top, list.bottom], row: [row.getBoundingClientRect().top, row.getBoundingClientRect().bottom], name: [name.width, name.height] };
        });
      const first = await box();
      // Rows below the list's fold are only laid out once scrolled to: the cursor must still land on
      // each one in full, with its text laid out, not on a stand-in of a guessed size.
      assert.ok(first.rows * (first.row[1] - first.row[0]) > first.list[1] - first.list[0], "the rows fit without scrolling");
      for (let k = 1; k < first.rows; k++) {
        await browser.keys(["ArrowDown"]);
        await waitFor(browser, (want) => [...document.querySelectorAll(".pal-item")].indexOf(document.querySelector(".pal-item.cursor")) === want, `the cursor did not reach row ${k}`, k);
        const now = await box();
        assert.ok(now.row[0] >= now.list[0] - 0.5 && now.row[1] <= now.list[1] + 0.5, `row ${k} out of view: ${JSON.stringify(now)}`);
        assert.ok(now.name[0] > 0 && now.name[1] > 0, `row ${k} has no text box: ${JSON.stringify(now)}`);
      }
      await browser.keys(["Escape"]);
      await waitFor(browser, () => !document.querySelector(".palette"), "the palette stayed open");
    });


    it("opens a document from the library and writes what is typed in the source editor to disk", async () => {
      const { browser } = app;
      await click(browser, '.app-rail [aria-label="Build"]');
      await waitFor(browser, () => !!document.querySelector('.library .file-row[data-relpath="docs/alpha.md"]'), "the library did not list alpha");
      await browser.execute(() => {
        const row = document.querySelector('.library .file-row[data-relpath="docs/alpha.md"]');
        row.dispatchEvent(new PointerEvent("pointerdown", { button: 0, bubbles: true, clientX: 5, clientY: 5 }));
        window.dispatchEvent(new PointerEvent("pointerup", { button: 0, bubbles: true, clientX: 5, clientY: 5 }));
      });
      await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "docs/alpha.md", "alpha did not open");
      await browser.execute(() => [...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes("Source")).click());
      await waitFor(browser, () => !!document.querySelector(".editor .cm-content"), "no source editor");
      await (await browser.$(".editor .cm-content")).click();
      await browser.keys(["Control", "End"]);
      await browser.keys(["Control"]);
      await browser.keys("Typed here.");
      await waitForDisk(() => readFileSync(join(ws, "docs", "alpha.md"), "utf8").includes("Typed here."), "the typed text never reached the file");
      assert.match(readFileSync(join(ws, "docs", "alpha.md"), "utf8"), /^---\ntitle: Alpha plan\n---\n# Alpha/);
      await browser.execute(() => [...document.querySelectorAll(".mode-switch button")].find((b) => b.textContent.includes("Preview")).click());
    });

    it("one Escape closes every overlay open at that moment; a click inside the palette keeps it", async () => {
      const { browser } = app;
      await click(browser, '.app-rail [aria-label="Build"]');
      await click(browser, ".btn-compose");
      await waitFor(browser, () => !!document.querySelector('[aria-label="Compose context"][role="dialog"]'), "no composer");
      await browser.keys(["Control", "k"]);
      await waitFor(browser, () => !!document.querySelector(".palette"), "no palette");
      assert.deepEqual(await overlays(browser), ["Compose context", "Command palette"]);
      await click(browser, ".pal-foot");
      assert.equal((await overlays(browser)).length, 2);
      await browser.keys(["Escape"]);
      await waitFor(browser, () => document.querySelectorAll(".scrim").length === 0, "Escape left an overlay open");

      await browser.keys(["Control", ","]);
      await browser.keys(["F1"]);
      await waitFor(browser, () => document.querySelectorAll(".scrim").length === 2, "settings and help were not both open");
      assert.deepEqual(await overlays(browser), ["Settings", "Help & documentation"]);
      await browser.keys(["Escape"]);
      await waitFor(browser, () => document.querySelectorAll(".scrim").length === 0, "Escape left settings or help open");

      await browser.keys(["Control", "k"]);
      await waitFor(browser, () => !!document.querySelector(".palette"), "no palette");
      await browser.execute(() => document.querySelector(".palette-scrim").click());
      await waitFor(browser, () => !document.querySelector(".palette"), "a click on the backdrop did not close the palette");
    });

  });
});
