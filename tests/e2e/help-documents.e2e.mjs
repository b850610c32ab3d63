// The document flows the help teaches (getting started, the library and files, editing, links
// and the graph, version history, search and the palette, the keyboard shortcuts, the composer),
// walked in the real window with the help's own button names, each to where the help says it
// ends: the file on disk, the view changed, the text shown. One app start for the whole suite.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { answerPrompt, choose, fill, gone, goTo, openFromLibrary, pointerClick, press, rowAction, shown, toastShown, toasts, typeAtEnd } from "./lib/walk.mjs";

describe("help: documents", () => {
  let browser, ws;
  const s = useApp("help-docs", {
    seeded: true,
    // Commits need an author, whatever the machine's own git settings.
    env: { GIT_AUTHOR_NAME: "Walker", GIT_AUTHOR_EMAIL: "walker@example.invalid", GIT_COMMITTER_NAME: "Walker", GIT_COMMITTER_EMAIL: "walker@example.invalid" },
    async ready(c) {
      ({ browser, ws } = c);
      await goTo(browser, "Build", "Documents");
      await shown(browser, '.library .file-row[data-relpath="products/atlas/vision.md"]', "the library did not list the documents");
    },
  });
  const doc = (rel) => join(ws, "products", "atlas", rel);
  const text = (rel) => readFileSync(doc(rel), "utf8");
  const snapshots = (rel) => {
    const folder = join(ws, ".vantrel", "history", "products", "atlas", rel);
    return existsSync(folder) ? readdirSync(folder).length : 0;
  };
  const snapshotTexts = (rel) => {
    const folder = join(ws, ".vantrel", "history", "products", "atlas", rel);
    return readdirSync(folder).map((f) => JSON.parse(readFileSync(join(folder, f), "utf8")).content);
  };
  it("the status line: saved state, uncommitted changes, open tasks, the active release, the branch, the open document's words and the version", async () => {
    await openFromLibrary(browser, "products/atlas/vision.md");
    const items = () => browser.execute(() => [...document.querySelectorAll(".statusline .si")].map((s) => s.textContent.trim().replace(/\s+/g, " ")));
    await waitFor(browser, () => [...document.querySelectorAll(".statusline .si")].some((s) => /\d words$/.test(s.textContent.trim())), "the status line counted no words");
    const shownItems = await items();
    for (const item of [/^Synced$/, /^All changes saved$/, /uncommitted change|^Nothing to commit$/, /^\d+ open$/, /^v1\.1\.0 · \d+%$/, /^main$/, /^\d+ words$/, /^v\d+\.\d+\.\d+/]) {
      assert.ok(shownItems.some((s) => item.test(s)), `the status line shows nothing like ${item}: ${JSON.stringify(shownItems)}`);
    }
  });

  it("⌘N → a template → a name in new folders → Create opens the file; typing saves it, ⌘S adds a snapshot", async () => {
    await browser.keys(["Control", "n"]);
    await shown(browser, '[role="dialog"][aria-label="Create new document"]', "⌘N did not open the template picker");
    await browser.execute(() => [...document.querySelectorAll(".tpl-card")].find((b) => b.textContent.startsWith("Decision")).click());
    await shown(browser, '[role="dialog"] .dialog-body input.input', "picking a template did not ask for a name");
    // "A name may include folders (guides/setup); the folders are created for you."
    await answerPrompt(browser, "products/atlas/decisions/storage/use-sqlite");
    await waitFor(
      browser,
      () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "products/atlas/decisions/storage/use-sqlite.md",
      "the new file was not opened",
    );
    assert.equal((await toasts(browser)).some((t) => /No such file|failed to write/.test(t)), false);
    assert.ok(existsSync(doc("decisions/storage/use-sqlite.md")), "the file was not written");

    await typeAtEnd(browser, "Chosen for its single file.");
    await waitForDisk(() => text("decisions/storage/use-sqlite.md").includes("Chosen for its single file."), "typing was not saved on its own");
    const before = snapshots("decisions/storage/use-sqlite.md");
    await typeAtEnd(browser, " Final.");
    await browser.keys(["Control", "s"]);
    await waitForDisk(() => text("decisions/storage/use-sqlite.md").includes("Final.") && snapshots("decisions/storage/use-sqlite.md") > before, "⌘S did not save with a snapshot");

    // Brackets and quotes are closed as they are typed; a closing one typed steps over its pair.
    await typeAtEnd(browser, ' (see [the log] "');
    await waitForDisk(() => text("decisions/storage/use-sqlite.md").includes(' Final. (see [the log] "")'), "the brackets and quotes were not closed as typed").catch((e) => {
      throw new Error(`${e.message}: ${JSON.stringify(text("decisions/storage/use-sqlite.md").slice(-60))}`);
    });
  });

  it("the … menu: Pin keeps the document on top with pinned: true; Duplicate copies it; Delete… moves it to the basket, whose Restore brings it back", async () => {
    await rowAction(browser, "products/atlas/guides/onboarding.md", "Pin");
    await waitForDisk(() => /^pinned: true$/m.test(text("guides/onboarding.md")), "Pin did not write pinned: true");
    await waitFor(browser, () => !!document.querySelector('.library .file-row[data-relpath="products/atlas/guides/onboarding.md"] .pin'), "the row did not show its pin");

    await rowAction(browser, "products/atlas/changelog.md", "Duplicate");
    await waitFor(browser, () => [...document.querySelectorAll(".library .file-row")].filter((r) => r.dataset.relpath.includes("changelog")).length === 2, "Duplicate listed no copy");
    const copies = readdirSync(join(ws, "products", "atlas")).filter((n) => n.startsWith("changelog"));
    assert.equal(copies.length, 2, `Duplicate made ${copies.join(", ")}`);

    await rowAction(browser, "products/atlas/changelog.md", "Delete…");
    await waitForDisk(() => !existsSync(doc("changelog.md")), "the document was not removed");
    await press(browser, "Basket", ".library");
    await shown(browser, '[role="dialog"][aria-label="Basket"] .basket-row', "the basket did not list the document");
    await press(browser, "Restore", '[role="dialog"][aria-label="Basket"]');
    await waitForDisk(() => existsSync(doc("changelog.md")), "Restore did not bring the document back");
    await browser.keys(["Escape"]);
    await gone(browser, '[role="dialog"][aria-label="Basket"]');
  });

  it("[[ offers the documents; the link picked is saved and the target's Links tab lists the backlink", async () => {
    await openFromLibrary(browser, "products/atlas/guides/onboarding.md");
    // The closing brackets come by themselves.
    await typeAtEnd(browser, ["Enter", "See [[onb"]);
    await shown(browser, ".cm-tooltip-autocomplete li", "[[ offered no documents");
    // Picked with the pointer: the list ignores keys for a moment after it opens.
    await pointerClick(browser, ".cm-tooltip-autocomplete li", "onboarding");
    await waitForDisk(() => /^See \[\[onboarding\]\]$/m.test(text("guides/onboarding.md")), "the picked link was not written").catch((e) => {
      throw new Error(`${e.message}: ${JSON.stringify(text("guides/onboarding.md"))}`);
    });

    await openFromLibrary(browser, "products/atlas/architecture.md");
    await press(browser, "Links", ".insp-tabs");
    await waitFor(browser, () => [...document.querySelectorAll(".backlinks .backlink-title")].some((t) => t.textContent === "Vision"), "the Links tab did not list Vision, which links here");

    // In the preview a link to no document is marked broken; one to a document opens it.
    await openFromLibrary(browser, "products/atlas/vision.md");
    await press(browser, "Split", ".mode-switch");
    await waitFor(browser, () => [...document.querySelectorAll(".editor .md a.wikilink.broken")].some((a) => a.textContent === "missing-page"), "the link to no document was not marked broken");
    await browser.execute(() => [...document.querySelectorAll(".editor .md a.wikilink:not(.broken)")].find((a) => a.textContent === "architecture").click());
    await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "products/atlas/architecture.md", "the wikilink did not open its document");
  });

  it("History → an entry → Restore this version writes the older text back and the replaced text stays in the timeline", async () => {
    await openFromLibrary(browser, "products/atlas/vision.md");
    const committed = text("vision.md").replace("- Works offline\n", "");
    await typeAtEnd(browser, ["Enter", "Edited here."]);
    await waitForDisk(() => text("vision.md").includes("Edited here."), "the edit was not saved");
    const saved = text("vision.md");
    await press(browser, "History", ".insp-tabs");
    await shown(browser, ".history-panel .tl-item.commit", "the history listed no commit");
    await browser.execute(() => document.querySelector(".history-panel .tl-item.commit").click());
    await shown(browser, '[role="dialog"][aria-label^="Compare"]', "choosing an entry showed no diff");
    // The words added since the commit are marked as such, the rest is not.
    const added = await browser.execute(() => [...document.querySelectorAll('[role="dialog"] .diff-body [data-part="added"]')].map((p) => p.textContent).join(""));
    assert.match(added, /Edited here\./);
    assert.doesNotMatch(added, /Local first/);
    await press(browser, "Restore this version", '[role="dialog"][aria-label^="Compare"]');
    await waitForDisk(() => text("vision.md") === committed, "the committed text was not written back");
    // The replaced text was saved in the app, so its snapshot is in the timeline to restore.
    await waitForDisk(() => snapshotTexts("vision.md").includes(saved) && snapshotTexts("vision.md").includes(committed), "the timeline lost the replaced or the restored text");
  });

  it("⌘B and ⌘\\ hide and show the library and the inspector", async () => {
    const panes = () => browser.execute(() => [!!document.querySelector(".library"), !!document.querySelector(".inspector")]);
    await browser.keys(["Control", "b"]);
    await waitFor(browser, () => !document.querySelector(".library"), "⌘B did not hide the library");
    await browser.keys(["Control", "b"]);
    await browser.keys(["Control", "\\"]);
    await waitFor(browser, () => !document.querySelector(".inspector") && !!document.querySelector(".library"), "⌘\\ did not hide the inspector alone");
    await browser.keys(["Control", "\\"]);
    await waitFor(browser, () => !!document.querySelector(".inspector"), "⌘\\ did not show the inspector again");
    assert.deepEqual(await panes(), [true, true]);
  });

  it("⌘K → a word → ↵ opens the document; the palette runs a command by its name", async () => {
    await browser.keys(["Control", "k"]);
    await waitFor(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not take the focus");
    await browser.keys("Onboarding".split(""));
    await waitFor(browser, () => /onboarding/i.test(document.querySelector(".pal-item.cursor")?.textContent ?? ""), "the palette did not highlight the document");
    await browser.keys(["Enter"]);
    await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "products/atlas/guides/onboarding.md", "↵ did not open the document");
    await gone(browser, ".palette");

    await browser.keys(["Control", "k"]);
    await waitFor(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not open again");
    await browser.keys("Open settings".split(""));
    await waitFor(browser, () => document.querySelector(".pal-item.cursor .pal-name")?.textContent === "Open settings", "no Open settings command");
    // A command shows its shortcut beside its name, in this system's key names.
    assert.equal(await browser.execute(() => document.querySelector(".pal-item.cursor .pal-hint")?.textContent), "Ctrl+,");
    await browser.keys(["Enter"]);
    await shown(browser, '[role="dialog"][aria-label="Settings"]', "Open settings did not open the settings");
    await browser.keys(["Escape"]);
    await gone(browser, '[role="dialog"][aria-label="Settings"]');
  });

  it("Doc health → Wikilink graph → Generate Flow doc writes Flow.md and opens it", async () => {
    await goTo(browser, "Analyze", "Doc health");
    // The card's text is its title and a line under it.
    await pointerClick(browser, ".tool-view button", "Wikilink graph");
    await shown(browser, '[role="dialog"] .graph-head', "the graph did not open");
    await press(browser, "Generate Flow doc", '[role="dialog"]');
    await toastShown(browser, /Flow\.md regenerated/);
    assert.match(readFileSync(join(ws, "Flow.md"), "utf8"), /vision/);
    // It is the open document once Documents is shown again.
    await browser.keys(["Escape"]);
    await goTo(browser, "Build", "Documents");
    await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "Flow.md", "Flow.md was not the open document");
  });

  it("the composer: tick documents, Save current… keeps the bundle in bundles.json, Copy puts the payload on the clipboard to paste", async () => {
    await goTo(browser, "Build", "Documents");
    await press(browser, "Compose context", ".topbar");
    const composer = '[role="dialog"][aria-label="Compose context"]';
    await shown(browser, `${composer} .pick-row`, "the composer listed no documents");
    for (const rel of ["products/atlas/architecture.md", "products/atlas/vision.md"]) {
      await browser.execute((c, r) => document.querySelector(`${c} [aria-label="${r}"]`).closest(".pick-row").click(), composer, rel);
    }
    await press(browser, "Save current…", composer);
    await shown(browser, '[role="dialog"][aria-label="Save bundle"], [role="dialog"] .dialog-body input.input', "Save current… asked for no name");
    await answerPrompt(browser, "Core docs");
    await waitForDisk(() => {
      const bundles = JSON.parse(readFileSync(join(ws, ".vantrel", "bundles.json"), "utf8"));
      const list = Array.isArray(bundles) ? bundles : (bundles.bundles ?? bundles.items);
      const core = list.find((b) => b.name === "Core docs");
      return core && core.filePaths.length === 2;
    }, "the bundle was not saved with its two documents");
    // Each row counts its tokens; the meter measures the total against the 200K budget.
    const ticked = () => browser.execute((c) => [...document.querySelectorAll(`${c} .pick-row.on input`)].map((i) => i.getAttribute("aria-label")).sort(), composer);
    assert.equal(await browser.execute((c) => [...document.querySelectorAll(`${c} .pick-row.on .pick-tokens`)].filter((t) => /\d/.test(t.textContent)).length, composer), 2);
    assert.match(await browser.execute((c) => document.querySelector(`${c} .token-meter-label`).textContent, composer), /% of 200K context · 2 docs$/);
    // A saved bundle clicked ticks its documents again.
    await browser.execute((c) => document.querySelector(`${c} [aria-label="products/atlas/vision.md"]`).closest(".pick-row").click(), composer);
    await waitFor(browser, (c) => document.querySelectorAll(`${c} .pick-row.on`).length === 1, "the document was not unticked", composer);
    await browser.execute((c) => [...document.querySelectorAll(`${c} .bundle-load`)].find((b) => b.textContent.includes("Core docs")).click(), composer);
    await waitFor(browser, (c) => document.querySelectorAll(`${c} .pick-row.on`).length === 2, "the bundle did not tick its documents again", composer);
    assert.deepEqual(await ticked(), ["products/atlas/architecture.md", "products/atlas/vision.md"]);
    await press(browser, "Copy", composer);
    await toastShown(browser, /[Cc]opied/);
    await gone(browser, composer, "Copy did not close the composer");
    // Pasted into a document, the payload is each document under its path, in the order ticked.
    await openFromLibrary(browser, "products/atlas/guides/onboarding.md");
    await typeAtEnd(browser, ["Enter"]);
    await browser.keys(["Control", "v"]);
    await waitForDisk(() => /## products\/atlas\/architecture\.md\n[\s\S]*## products\/atlas\/vision\.md\n/.test(text("guides/onboarding.md")), "the copied payload was not pasted");
  });

  it("Filter by release narrows the library to a release's documents or to those in none; All releases lists them all again", async () => {
    await goTo(browser, "Build", "Documents");
    const listed = (want, not) =>
      waitFor(
        browser,
        (w, n) => {
          const rows = new Set([...document.querySelectorAll(".library .file-row")].map((r) => r.dataset.relpath));
          return w.every((r) => rows.has(r)) && n.every((r) => !rows.has(r));
        },
        `the library did not list ${want.join(", ")} without ${not.join(", ")}`,
        want,
        not,
      );
    const [vision, architecture] = ["products/atlas/vision.md", "products/atlas/architecture.md"];
    await shown(browser, '.library select[aria-label="Filter by release"]', "the library offered no release filter");
    // The release 1.1.0 lists the vision among its documents.
    await choose(browser, ".library .lib-release-bar", "1.1.0 — Offline sync");
    await listed([vision], [architecture]);
    await choose(browser, ".library .lib-release-bar", "Unassigned");
    await listed([architecture], [vision]);
    await choose(browser, ".library .lib-release-bar", "All releases");
    await listed([vision, architecture], []);
  });

  it("the frontmatter strip shows status, type, release and save state; a type or a release chosen there is written to the frontmatter", async () => {
    await openFromLibrary(browser, "products/atlas/changelog.md");
    await press(browser, "Preview", ".mode-switch");
    await shown(browser, ".editor .frontmatter", "the strip was not shown above the rendered text");
    const strip = () => browser.execute(() => document.querySelector(".editor .frontmatter").textContent);
    assert.match(await strip(), /Draft/);
    assert.match(await strip(), /Saved/);
    await choose(browser, ".editor .frontmatter", "Plans");
    await waitForDisk(() => /^---\ntype: plans\n---\n/.test(text("changelog.md")) && text("changelog.md").includes("# Changelog"), "the type was not written to the frontmatter");
    await choose(browser, ".editor .frontmatter", "1.2.0 — Search everywhere");
    await waitForDisk(() => /^release: 1\.2\.0$/m.test(text("changelog.md")) && /^type: plans$/m.test(text("changelog.md")), "the release was not written beside the type");
    await waitFor(browser, () => document.querySelector('.editor .frontmatter select[aria-label="Primary release"]').selectedOptions[0]?.text === "1.2.0 — Search everywhere", "the strip did not show the release chosen");
    // "No release" removes the key again.
    await choose(browser, ".editor .frontmatter", "No release");
    await waitForDisk(() => !/^release:/m.test(text("changelog.md")), "No release left the key in the frontmatter");
    // Tags are set in the frontmatter itself, here by another program; the strip shows them.
    writeFileSync(doc("changelog.md"), text("changelog.md").replace("type: plans\n", "type: plans\ntags: [release, process]\n"));
    await waitFor(browser, () => /#release\s*#process/.test(document.querySelector(".editor .frontmatter")?.textContent ?? ""), "the strip did not show the tags");
  });

  it("Settings → Appearance → Editor font size sizes the source editor; ⌘+, ⌘− and ⌘0 scale the document text", async () => {
    const fontSize = () => browser.execute(() => parseFloat(getComputedStyle(document.querySelector(".editor .cm-scroller")).fontSize));
    const paragraph = () => browser.execute(() => parseFloat(getComputedStyle(document.querySelector(".editor .md p")).fontSize));
    const appearance = () => {
      const stored = JSON.parse(readFileSync(join(s.app.configDir, "settings.json"), "utf8"))["vantrel-theme"];
      return JSON.parse(stored).state;
    };
    const settings = '[role="dialog"][aria-label="Settings"]';
    /** The button named `name` in the settings field labelled `label`. */
    const fieldButton = (label, name) =>
      waitFor(
        browser,
        (sc, l, n) => {
          const field = [...document.querySelectorAll(`${sc} .settings-field`)].find((f) => f.querySelector(".settings-label")?.textContent === l);
          const button = [...(field?.querySelectorAll("button") ?? [])].find((b) => b.getAttribute("aria-label") === n || b.textContent.trim() === n);
          button?.click();
          return !!button;
        },
        `no ${name} in ${label}`,
        settings,
        label,
        name,
      );
    await openFromLibrary(browser, "products/atlas/architecture.md");
    await press(browser, "Split", ".mode-switch");
    await shown(browser, ".editor .cm-scroller", "Split showed no source");
    await shown(browser, ".editor .md p", "Split showed no rendered text");
    assert.equal(await fontSize(), 13.5);
    const plainParagraph = await paragraph();

    await browser.keys(["Control", ","]);
    await shown(browser, settings);
    await press(browser, "Appearance", `${settings} .settings-nav`);
    await fieldButton("Editor font size", "Bigger");
    await waitFor(browser, (sc) => document.querySelector(sc).textContent.includes("14.5px"), "the size shown did not become 14.5px", settings);
    await waitFor(browser, () => getComputedStyle(document.querySelector(".editor .cm-scroller")).fontSize === "14.5px", "the source editor did not take the size");
    await waitForDisk(() => appearance().editorFontSize === 14.5, "the size was not kept");
    await fieldButton("Editor font size", "Reset");
    await waitForDisk(() => appearance().editorFontSize === 13.5, "Reset did not return to 13.5 px");
    await press(browser, "Close", settings);
    await gone(browser, settings);

    // The document zoom: the source and the rendered text together ("=" is the + key unshifted).
    const sized = (px, message) =>
      waitFor(browser, (p) => Math.abs(parseFloat(getComputedStyle(document.querySelector(".editor .cm-scroller")).fontSize) - p) < 0.01, message, px);
    await browser.keys(["Control", "="]);
    await browser.keys(["Control", "+"]);
    await sized(13.5 * 1.2, "⌘+ twice did not scale the source by 1.2");
    assert.ok(Math.abs((await paragraph()) - plainParagraph * 1.2) < 0.01, "⌘+ did not scale the rendered text with the source");
    await browser.keys(["Control", "-"]);
    await sized(13.5 * 1.1, "⌘− did not take one step back");
    await waitForDisk(() => appearance().docScale === 1.1, "the scale was not kept");
    await browser.keys(["Control", "0"]);
    await sized(13.5, "⌘0 did not reset the document text");
    await waitForDisk(() => appearance().docScale === 1, "the reset scale was not kept");
  });

  const dotClicks = [
    {
      what: "a document's dot opens the document",
      colour: "--t-arch",
      // The architecture dots are the architecture and the research notes.
      name: "architecture",
      async opened() {
        await goTo(browser, "Build", "Documents");
        await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "products/atlas/architecture.md", "the document was not opened");
      },
    },
    {
      what: "a prompt card's dot opens the card in Prompts",
      colour: "--composer",
      name: "Review the plan",
      async opened() {
        await waitFor(browser, () => document.querySelector('.prompt-editor-modal input[aria-label="Title"]')?.value === "Review the plan", "the card was not opened");
        await browser.keys(["Escape"]);
        await gone(browser, ".prompt-editor-modal");
      },
    },
  ];
  for (const { what, colour, name, opened } of dotClicks) {
    it(`the graph: a click on ${what} and closes the graph`, async () => {
      await goTo(browser, "Analyze", "Doc health");
      await pointerClick(browser, ".tool-view button", "Wikilink graph");
      await shown(browser, '[role="dialog"] .graph-canvas canvas', "the graph did not open");
      const { dots, corner } = await stillDots(browser, colour);
      const pointAt = (spot) => browser.action("pointer").move({ x: spot.x, y: spot.y, origin: "viewport" }).perform();
      // Dots of one colour are told apart by the name the canvas shows for the dot under the pointer.
      let target = null;
      for (const dot of dots) {
        await pointAt(corner);
        await waitFor(browser, () => !document.querySelector(".float-tooltip-kap")?.textContent, "the tooltip stayed over an empty spot");
        await pointAt(dot);
        await waitFor(browser, () => !!document.querySelector(".float-tooltip-kap")?.textContent, "the dot under the pointer was not named");
        if ((await browser.execute(() => document.querySelector(".float-tooltip-kap").textContent)) === name) {
          target = dot;
          break;
        }
      }
      assert.ok(target, `no dot was named ${name} among ${dots.length}`);
      await browser.action("pointer").move({ x: target.x, y: target.y, origin: "viewport" }).down().up().perform();
      await gone(browser, '[role="dialog"] .graph-canvas', "the click left the graph open");
      await opened();
    });
  }

  it("Doc health → Orphan docs lists the documents with no link, not the linked ones; a click opens one, and a link written in it takes it off the list", async () => {
    const orphanTitles = () => browser.execute(() => [...document.querySelectorAll(".tool-view .dtask-row .dtask-title")].map((t) => t.textContent));
    await goTo(browser, "Analyze", "Doc health");
    await waitFor(browser, () => [...document.querySelectorAll(".tool-view .dtask-row .dtask-title")].some((t) => t.textContent === "changelog"), "Orphan docs did not list the changelog").catch(async (e) => {
      throw new Error(`${e.message}: ${await browser.execute(() => document.querySelector(".tool-view")?.textContent.slice(0, 600))}`);
    });
    const listed = await orphanTitles();
    for (const linked of ["Vision", "Architecture"]) assert.ok(!listed.includes(linked), `Orphan docs listed ${linked}, which has links: ${JSON.stringify(listed)}`);
    await browser.execute(() => [...document.querySelectorAll(".tool-view .dtask-row")].find((r) => r.querySelector(".dtask-title").textContent === "changelog").click());
    await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "products/atlas/changelog.md", "a click on the orphan did not open it");
    await press(browser, "Split", ".mode-switch");
    await typeAtEnd(browser, ["Enter", "Planned in [[vision"]);
    await waitForDisk(() => text("changelog.md").includes("Planned in [[vision]]"), "the link was not saved");
    await goTo(browser, "Analyze", "Doc health");
    // The count is the list's own: the duplicate made earlier is an orphan too.
    await waitFor(browser, (n) =>
        Number(document.querySelector(".tool-view .dash-card-count")?.textContent) === n - 1 &&
        ![...document.querySelectorAll(".tool-view .dtask-row .dtask-title")].some((t) => t.textContent === "changelog"), "the linked document stayed among the orphans", listed.length);
  });

  it("the status line's changes open Commit changes: the files ticked and a message are committed with git", async () => {
    const git = (...args) => execFileSync("git", ["-C", ws, ...args], { encoding: "utf8" });
    const changesButton = () =>
      browser.execute(() => [...document.querySelectorAll(".statusline button")].find((b) => /uncommitted change/.test(b.textContent))?.textContent.trim() ?? null);
    await waitFor(browser, () => [...document.querySelectorAll(".statusline button")].some((b) => /uncommitted change/.test(b.textContent)), "the status line showed no changes");
    const before = await changesButton();
    await browser.execute(() => [...document.querySelectorAll(".statusline button")].find((b) => /uncommitted change/.test(b.textContent)).click());
    const dialog = '[role="dialog"][aria-label="Commit changes"]';
    await shown(browser, `${dialog} .commit-row`, "the commit dialog listed no files");
    const rows = await browser.execute((d) => [...document.querySelectorAll(`${d} .commit-row`)].map((r) => [r.querySelector(".cr-name").textContent, r.getAttribute("aria-checked")]), dialog);
    assert.ok(rows.length > 1, `too few changes to pick from: ${JSON.stringify(rows)}`);
    assert.ok(rows.every(([, on]) => on === "true"), "not every file started ticked");
    // Untracked since the seed, and changed since by the strip.
    const chosen = "products/atlas/changelog.md";
    assert.ok(rows.some(([name]) => name === chosen), `${chosen} was not among the changes`);
    // Untick all but one.
    for (const [name] of rows) if (name !== chosen) await browser.execute((d, n) => [...document.querySelectorAll(`${d} .commit-row`)].find((r) => r.querySelector(".cr-name").textContent === n).click(), dialog, name);
    await waitFor(browser, (d, n) => document.querySelector(d).textContent.includes(`1 of ${n}`), "the count did not follow the ticks", dialog, rows.length);
    await fill(browser, `${dialog} textarea[aria-label="Commit message"]`, "  Record the changelog  ");
    await press(browser, "Commit", dialog);
    await toastShown(browser, /Committed 1 file · [0-9a-f]{7,}/).catch(async (e) => {
      throw new Error(`${e.message}: ${(await toasts(browser)).join(" | ")}`);
    });
    await gone(browser, dialog, "the dialog stayed open after the commit");
    assert.equal(git("log", "-1", "--format=%s"), "Record the changelog\n");
    assert.equal(git("show", "--name-only", "--format=", "HEAD"), `${chosen}\n`);
    await waitFor(browser, (b) => ![...document.querySelectorAll(".statusline button")].some((x) => x.textContent.trim() === b), "the status line's count did not change", before);
  });
});

/**
 * The dots of the colour `variable` on the graph's canvas, in viewport pixels, once the layout
 * has all but stopped moving them (under 3 pixels between two readings), and an empty
 * spot in the canvas's corner: the canvas is read as a user's eye would find the dots.
 */
async function stillDots(browser, variable) {
  let seen = null;
  let last = null;
  await browser.waitUntil(
    async () => {
      seen = await browser.execute((v) => {
        const canvas = document.querySelector('[role="dialog"] .graph-canvas canvas');
        const probe = document.createElement("canvas").getContext("2d");
        probe.fillStyle = getComputedStyle(document.documentElement).getPropertyValue(v).trim();
        probe.fillRect(0, 0, 1, 1);
        const [r, g, b] = probe.getImageData(0, 0, 1, 1).data;
        const { data, width, height } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
        // Each run of touching pixels of that colour is one dot.
        const on = (p) => data[p * 4 + 3] === 255 && data[p * 4] === r && data[p * 4 + 1] === g && data[p * 4 + 2] === b;
        const taken = new Uint8Array(width * height);
        const dots = [];
        for (let start = 0; start < width * height; start++) {
          if (taken[start] || !on(start)) continue;
          const dot = { sx: 0, sy: 0, n: 0 };
          const todo = [start];
          taken[start] = 1;
          while (todo.length) {
            const p = todo.pop();
            const [x, y] = [p % width, Math.floor(p / width)];
            dot.sx += x;
            dot.sy += y;
            dot.n += 1;
            for (const q of [x > 0 && p - 1, x < width - 1 && p + 1, y > 0 && p - width, y < height - 1 && p + width]) {
              if (q !== false && !taken[q] && on(q)) {
                taken[q] = 1;
                todo.push(q);
              }
            }
          }
          // Specks left where a line or a name crosses a dot are not dots.
          if (dot.n >= 12) dots.push(dot);
        }
        const rect = canvas.getBoundingClientRect();
        const place = (x, y) => ({ x: Math.round(rect.left + (x * rect.width) / width), y: Math.round(rect.top + (y * rect.height) / height) });
        return { dots: dots.map((d) => ({ ...place(d.sx / d.n, d.sy / d.n), cx: d.sx / d.n, cy: d.sy / d.n })), corner: place(3, 3) };
      }, variable);
      const still =
        seen.dots.length > 0 && last?.length === seen.dots.length && seen.dots.every((d) => last.some((l) => Math.hypot(d.cx - l.cx, d.cy - l.cy) < 3));
      last = seen.dots;
      return still;
    },
    { timeout: 30000, interval: 250, timeoutMsg: `no still dot of ${variable} on the graph` },
  );
  return seen;
}
