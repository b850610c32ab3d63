// The document flows the help teaches (getting started, the library and files, editing, links
// and the graph, version history, search and the palette, the keyboard shortcuts, the composer),
// walked in the real window with the help's own button names, each to where the help says it
// ends: the file on disk, the view changed, the text shown. One app start for the whole suite.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { answerPrompt, gone, goTo, openFromLibrary, pointerClick, press, rowAction, shown, toastShown, toasts, typeAtEnd } from "./lib/walk.mjs";

describe("help: documents", () => {
  let browser, ws;
  useApp("help-docs", {
    seeded: true,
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
    await press(browser, "Copy", composer);
    await toastShown(browser, /[Cc]opied/);
    await gone(browser, composer, "Copy did not close the composer");
    // Pasted into a document, the payload is each document under its path, in the order ticked.
    await openFromLibrary(browser, "products/atlas/guides/onboarding.md");
    await typeAtEnd(browser, ["Enter"]);
    await browser.keys(["Control", "v"]);
    await waitForDisk(() => /## products\/atlas\/architecture\.md\n[\s\S]*## products\/atlas\/vision\.md\n/.test(text("guides/onboarding.md")), "the copied payload was not pasted");
  });
});
