// The stops of the screenshot tour, in the order a new user would meet them. Each stop brings
// one view, dialog, popover or menu on screen and leaves it there to be photographed and
// audited; the next stop starts from wherever that one left the window.

/** Helpers over one WebDriver session, shared by the stops. */
export function tourHelpers(browser) {
  const ex = (fn, ...args) => browser.execute(fn, ...args);
  const waitUntil = (fn, what, ...args) =>
    browser.waitUntil(async () => ex(fn, ...args), { timeout: 10000, interval: 40, timeoutMsg: `tour: ${what}` });
  /** Clicks the visible button under `scope` whose text, label or tip starts with `text`. */
  const click = async (text, scope = "body") => {
    await waitUntil(
      (t, s) => {
        const match = (b) =>
          [b.textContent.trim().replace(/\s+/g, " "), b.getAttribute("aria-label"), b.getAttribute("data-tip")].some((v) => v && v.startsWith(t));
        const list = [...document.querySelectorAll(`${s} button, ${s} [role="tab"], ${s} [role="menuitem"], ${s} a`)].filter(
          (b) => b.getClientRects().length && match(b),
        );
        if (!list.length) return false;
        list[0].click();
        return true;
      },
      `no button "${text}" in ${scope}`,
      text,
      scope,
    );
  };
  const shown = (selector) => waitUntil((s) => !!document.querySelector(s)?.getClientRects().length, `${selector} was not shown`, selector);
  const gone = (selector) => waitUntil((s) => !document.querySelector(s), `${selector} did not close`, selector);
  // Once the fonts are in and every finite animation (a pop-in, a fade) has ended: the layout
  // the user would see.
  const settle = () =>
    browser.executeAsync((done) => {
      const finite = () => document.getAnimations().filter((a) => a.playState === "running" && a.effect?.getComputedTiming().iterations !== Infinity);
      document.fonts.ready
        .then(() => Promise.all(finite().map((a) => a.finished.catch(() => undefined))))
        .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));
    });
  const key = async (...keys) => {
    await browser.keys(keys);
  };
  /** Closes the topmost overlay with Escape and waits for `selector` to go. */
  const escape = async (selector) => {
    await browser.keys(["Escape"]);
    if (selector) await gone(selector);
  };
  const go = async (space, tool) => {
    await click(space, ".app-rail");
    if (tool) await click(tool, ".app-rail");
    await shown(".app-rail");
  };
  /** A real pointer click (press and release) on the first element `selector` finds whose text holds `text`. */
  const press = async (selector, text = "") => {
    await waitUntil(
      (s, t) => {
        const el = [...document.querySelectorAll(s)].find((e) => e.getClientRects().length && e.textContent.includes(t));
        if (!el) return false;
        document.querySelectorAll("[data-tour-target]").forEach((e) => e.removeAttribute("data-tour-target"));
        el.setAttribute("data-tour-target", "");
        return true;
      },
      `nothing like ${selector} "${text}" to press`,
      selector,
      text,
    );
    await (await browser.$("[data-tour-target]")).click();
  };
  const view = (name) => waitUntil((v) => !!document.querySelector(`[data-view="${v}"]`), `${name} was not shown`, name);
  return { ex, waitUntil, click, press, shown, gone, settle, key, escape, go, view };
}

const dialog = (label) => `[role="dialog"][aria-label="${label}"]`;
const dialogLike = dialog;

/** The stops; `t` is `tourHelpers(browser)`, `ctx` the workspace ids. */
export const tourStops = [
  { name: "home", run: async (t) => (await t.go("Home"), t.shown(".dash-scope, .portfolio")) },
  { name: "add-new-menu", run: async (t) => (await t.click("Add new", ".topbar"), t.shown('[role="menu"][aria-label="Add new"]')) },
  { name: "workspace-switcher", run: async (t) => (await t.escape('[role="menu"][aria-label="Add new"]'), await t.click("Atlas", ".topbar .breadcrumb"), t.shown(".prod-pop, [role=menu]")) },
  {
    name: "roadmap",
    run: async (t) => {
      await t.escape();
      await t.go("Plan", "Roadmap");
      await t.view("RoadmapView");
      await t.click("Roadmap", ".tool-view");
      await t.shown(".release-card");
    },
  },
  { name: "roadmap-timeline", run: async (t) => (await t.click("Timeline", ".tool-view"), t.settle()) },
  { name: "roadmap-table", run: async (t) => (await t.click("Table", ".tool-view"), t.shown(".release-table-row")) },
  { name: "new-release", run: async (t) => (await t.click("New release", ".tool-view"), t.shown(dialog("New release"))) },
  {
    name: "new-release-calendar",
    run: async (t) => {
      await t.ex((d) => document.querySelector(`${d} .datepick-field`).click(), dialog("New release"));
      await t.shown(".datepick-pop");
    },
  },
  {
    name: "release-page",
    run: async (t) => {
      await t.escape(".datepick-pop");
      await t.escape(dialog("New release"));
      await t.ex(() => [...document.querySelectorAll(".release-table-row")].find((r) => r.textContent.includes("Offline sync")).click());
      await t.view("ReleaseDetail");
    },
  },
  { name: "release-notes-files", run: async (t) => (await t.click("Notes & files", ".rel-tabs-row"), t.shown(".rel-files-grid .rel-linked-row")) },
  {
    // Every opener of the tab at once: the composer, both pickers and the create row.
    name: "release-notes-files-open",
    run: async (t) => {
      await t.click("Write note", ".rel-notes");
      await t.click("Add from notes", ".rel-notes");
      await t.click("New document", ".rel-docs");
      await t.click("Add from library", ".rel-docs");
      await t.shown(".rel-docs .rel-picker li");
    },
  },
  {
    name: "features-board",
    run: async (t) => {
      await t.go("Plan", "Features");
      await t.view("FeaturesView");
      await t.click("Board", ".tool-view");
      await t.shown(".feature-card");
    },
  },
  { name: "features-table", run: async (t) => (await t.click("Table", ".tool-view"), t.settle()) },
  {
    name: "feature-page",
    run: async (t) => {
      await t.ex(() => [...document.querySelectorAll(".tool-view [class*='feature'] ")].find((r) => r.textContent.trim().startsWith("Conflict dialog"))?.click());
      await t.view("FeatureDetail");
    },
  },
  { name: "new-feature", run: async (t) => (await t.click("Add new", ".topbar"), await t.click("New feature", '[role="menu"]'), t.shown(dialog("New feature"))) },
  {
    name: "tasks-table",
    run: async (t) => {
      await t.escape(dialog("New feature"));
      await t.go("Plan", "Tasks");
      await t.view("TasksView");
      await t.click("Table", ".tool-view");
      await t.shown(".task-row");
    },
  },
  { name: "tasks-board", run: async (t) => (await t.click("Board", ".tool-view"), t.settle()) },
  {
    // A hovered tip; the next stop opens a dialog over its element, which must take the tip away.
    name: "tooltip",
    run: async (t, browser) => {
      await (await browser.$('.tool-view [data-tip="Table view"]')).moveTo();
      await t.shown(".tip-bubble");
    },
  },
  { name: "new-task", run: async (t) => (await t.click("New task", ".tool-view"), t.shown(dialog("New task"))) },
  {
    name: "task-page",
    run: async (t) => {
      await t.escape(dialog("New task"));
      await t.click("Table", ".tool-view");
      await t.ex(() => document.querySelector('.task-row[data-task-id="t-1"]').click());
      await t.view("TaskDetail");
    },
  },
  {
    name: "bugs",
    run: async (t) => {
      await t.go("Plan", "Tasks");
      await t.view("TasksView");
      await t.click("Bugs", ".tool-view");
      await t.shown(".bug-row, .bugs-table");
    },
  },
  { name: "new-bug", run: async (t) => (await t.click("New bug", ".tool-view"), t.shown(dialog("New bug"))) },
  {
    name: "ideas",
    run: async (t) => {
      await t.escape(dialog("New bug"));
      await t.go("Plan", "Ideas");
      await t.view("IdeasView");
    },
  },
  { name: "ideas-archived", run: async (t) => (await t.click("Archived", ".tool-view"), t.settle()) },
  { name: "idea-dialog", run: async (t) => (await t.click("Add new", ".topbar"), await t.click("New idea", '[role="menu"]'), t.shown('[role="dialog"]')) },
  {
    name: "notes-cards",
    run: async (t) => {
      await t.escape('[role="dialog"]');
      await t.go("Plan", "Notes");
      await t.view("NotesView");
    },
  },
  { name: "notes-table", run: async (t) => (await t.click("Table", ".tool-view"), t.settle()) },
  { name: "new-note", run: async (t) => (await t.click("New note", ".tool-view"), t.shown('[role="dialog"]')) },
  {
    name: "documents",
    run: async (t) => {
      await t.escape('[role="dialog"]');
      await t.go("Build", "Documents");
      await t.press(".library .file-row", "vision");
      await t.shown(".editor-bar");
    },
  },
  { name: "doc-details", run: async (t) => (await t.ex(() => document.querySelector(".dd-trigger").click()), t.shown(".doc-details")) },
  {
    name: "library-row-menu",
    run: async (t) => {
      await t.escape(".doc-details");
      // From the keyboard: the menu button of a row is focused and opened with Enter.
      await t.ex(() => [...document.querySelectorAll(".library .file-row")].find((r) => r.textContent.includes("architecture")).querySelector(".row-menu-btn").focus());
      await t.key("Enter");
      await t.shown(".row-menu");
    },
  },
  { name: "inspector-links", run: async (t) => (await t.escape(".row-menu"), await t.click("Links", ".inspector"), t.settle()) },
  // The seed's commit of vision.md is listed once the history has been read.
  { name: "inspector-history", run: async (t) => (await t.click("History", ".inspector"), t.shown(".history-panel .tl-item")) },
  { name: "compare-version", run: async (t) => (await t.ex(() => document.querySelector(".history-panel .tl-item").click()), t.shown(dialogLike("Compare version"))) },
  { name: "commit-dialog", run: async (t) => (await t.escape('[role="dialog"][aria-label^="Compare"]'), await t.ex(() => document.querySelector('.statusline [data-tip="Commit changes"]').click()), t.shown(dialog("Commit changes"))) },
  { name: "graph", run: async (t) => (await t.escape(dialog("Commit changes")), await t.go("Analyze", "Doc health"), await t.click("Wikilink graph", ".tool-view"), t.shown('[role="dialog"]')) },
  {
    // Photographed with its report in, not while it compares.
    name: "duplicates",
    run: async (t) => (await t.escape('[role="dialog"]'), await t.click("Duplicate content", ".tool-view"), await t.shown(dialog("Duplicate content")), t.gone(".dup-progress")),
  },
  { name: "doc-health", run: async (t) => (await t.escape('[role="dialog"]'), t.settle()) },
  { name: "palette", run: async (t) => (await t.click("Search", ".topbar"), t.shown(".pal-panel, [role=dialog]")) },
  { name: "composer", run: async (t) => (await t.escape(), await t.click("Compose context", ".topbar"), t.shown(dialog("Compose context"))) },
  {
    name: "prompts-board",
    run: async (t) => {
      await t.escape(dialog("Compose context"));
      await t.go("Build", "Prompts");
      await t.view("PromptsView");
      await t.click("Board", ".prompts-view");
      await t.shown(".pb-card");
    },
  },
  { name: "prompt-editor", run: async (t) => (await t.press(".pb-card", "Review the plan"), t.shown(".prompt-editor-modal")) },
  { name: "prompts-library", run: async (t) => (await t.escape(".prompt-editor-modal"), await t.click("Library", ".prompts-view"), t.settle()) },
  { name: "send", run: async (t) => (await t.go("Build", "Send"), t.settle()) },
  { name: "designs", run: async (t) => (await t.go("Build", "Design"), t.shown(".design-card, [class*='design-']")) },
  { name: "designs-table", run: async (t) => (await t.click("Table", ".tool-view"), t.settle()) },
  { name: "add-design", run: async (t) => (await t.click("Add design", ".tool-view"), t.shown(dialog("Add design"))) },
  {
    name: "design-page",
    run: async (t) => {
      await t.escape(dialog("Add design"));
      await t.click("Gallery", ".tool-view");
      await t.ex(() => document.querySelector(".design-card").click());
      await t.shown(".design-bar");
    },
  },
  { name: "design-files", run: async (t) => (await t.click("Files", ".tool-view"), t.settle()) },
  { name: "overview", run: async (t) => (await t.go("Analyze", "Overview"), t.settle()) },
  { name: "today", run: async (t) => (await t.go("Analyze", "Today"), t.settle()) },
  { name: "activity", run: async (t) => (await t.go("Analyze", "Activity"), t.settle()) },
  { name: "runs", run: async (t) => (await t.go("Analyze", "Runs"), t.settle()) },
  { name: "jobs", run: async (t) => (await t.ex(() => document.querySelector(".topstrip .notif-btn, .topstrip [data-tip*='job'], .topstrip [aria-label*='ob']").click()), t.settle()) },
  { name: "settings", run: async (t) => (await t.escape(), await t.go("Settings"), t.shown(".settings-modal, [role=dialog]")) },
  { name: "settings-appearance", run: async (t) => (await t.click("Appearance", '[role="dialog"]'), t.settle()) },
  { name: "settings-ai", run: async (t) => (await t.click("AI integrations", '[role="dialog"] .settings-nav'), t.settle()) },
  { name: "settings-shortcuts", run: async (t) => (await t.click("Shortcuts", '[role="dialog"]'), t.settle()) },
  { name: "settings-library", run: async (t) => (await t.click("Library", '[role="dialog"] .settings-nav'), t.settle()) },
  { name: "settings-product", run: async (t) => (await t.click("Product", '[role="dialog"] .settings-nav'), t.settle()) },
  { name: "icon-picker", run: async (t) => (await t.ex(() => [...document.querySelectorAll(".settings-content .picker-field")].find((b) => b.textContent.includes("glyph")).click()), t.shown(".icon-picker-head")) },
  { name: "help", run: async (t) => (await t.escape(".icon-picker-head"), await t.escape(".settings-modal"), await t.key("F1"), t.shown(".help-modal")) },
];
