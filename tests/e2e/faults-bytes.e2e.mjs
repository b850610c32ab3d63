// Files whose bytes the editor must not change: CR LF and lone CR line ends, a byte-order mark,
// bytes that are not UTF-8, and a document too large for the editor. Shown, edited, renamed,
// moved to the basket and restored in the real window; every check compares the bytes on disk.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync, renameSync } from "node:fs";
import { join } from "node:path";
import { sleep, waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { answerPrompt, goTo, gone, openFromLibrary, press, rowAction, shown, toastShown, typeAtEnd } from "./lib/walk.mjs";

const FILES = {
  "crlf.md": Buffer.from("---\r\ntitle: Windows\r\n---\r\n# Windows\r\n\r\nline one\r\nline two\r\n"),
  "cr.md": Buffer.from("# Old Mac\r\rline one\rline two\r"),
  "mixed.md": Buffer.from("# Mixed\r\n\nline one\rline two\n"),
  "bom.md": Buffer.from("\uFEFF---\ntitle: Marked\n---\n# Marked\n\nbody\n"),
  "bad.md": Buffer.from([...Buffer.from("# Latin-1\n\ncaf"), 0xe9, ...Buffer.from(" cr"), 0xe8, ...Buffer.from("me\n")]),
};
// Longer than the plain view's limits: it must open without holding the window.
const BIG = "big.md";
const BIG_TEXT = "word ".repeat(1_000_000);
// The autosave writes 900 ms after a change; a view that changed the text would have been saved by then.
const AUTOSAVE_PAUSE_MS = 1500;

describe("the bytes of every file", () => {
  let browser, ws;
  const files = Object.fromEntries([...Object.entries(FILES), [BIG, BIG_TEXT], ["plain.md", "# Plain\n"]].map(([rel, bytes]) => [`ws/${rel}`, bytes]));
  const s = useApp("faults-bytes", {
    open: "ws",
    files,
    async ready(c) {
      ({ browser, ws } = c);
      await goTo(browser, "Build", "Documents");
      await shown(browser, '.library .file-row[data-relpath="crlf.md"]', "the library did not list the documents");
    },
  });
  const bytes = (rel) => readFileSync(join(ws, rel));
  const noSnapshots = (rel) => !existsSync(join(ws, ".vantrel", "history", rel)) || readdirSync(join(ws, ".vantrel", "history", rel)).length === 0;
  // Answered once the prompt for this document is up, and waited out, so the next one is its own.
  const rename = async (from, to) => {
    const once = async () => {
      await rowAction(browser, from, "Rename…");
      await waitFor(browser, (r) => document.querySelector('[role="dialog"] .dialog-body input.input')?.value === r, `no rename prompt for ${from}`, from);
      await answerPrompt(browser, to);
      await gone(browser, '[role="dialog"] .dialog-body input.input', "the rename prompt stayed open");
      await toastShown(browser, new RegExp(`Renamed to ${to.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&")}`));
    };
    // Now and then the driver's answer reaches the prompt as a cancel (the file stays where it
    // was, and nothing is said): the rename is then asked once more, as a user would.
    await once().catch(async (error) => {
      if (!existsSync(join(ws, from))) throw error;
      await once();
    });
    await gone(browser, `.library .file-row[data-relpath="${from}"]`, `${from} stayed listed after its rename`);
  };
  const mode = async (name) => {
    await press(browser, name, ".mode-switch");
    await waitFor(browser, (n) => document.querySelector(".mode-switch .on")?.textContent.trim() === n, `${name} was not chosen`, name);
  };

  it("shows CR LF, lone CR, mixed, marked and non-UTF-8 files in Source and Split without writing them", async () => {
    for (const rel of Object.keys(FILES)) {
      await openFromLibrary(browser, rel);
      for (const view of ["Source", "Split"]) {
        await mode(view);
        await shown(browser, ".editor .cm-content", `${rel} showed no source in ${view}`);
        await sleep(AUTOSAVE_PAUSE_MS);
        assert.deepEqual(bytes(rel), FILES[rel], `${rel} was rewritten while shown in ${view}`);
        assert.ok(noSnapshots(rel), `showing ${rel} in ${view} made a snapshot`);
      }
      assert.equal(await browser.execute(() => document.querySelector(".frontmatter")?.textContent.includes("Unsaved changes")), false, `${rel} looked edited`);
    }
  });

  it("an edit keeps the file's line ends and its byte-order mark", async () => {
    for (const [rel, added] of [
      ["crlf.md", "X\r\n"],
      ["cr.md", "X\r"],
      ["bom.md", "X\n"],
    ]) {
      await openFromLibrary(browser, rel);
      await typeAtEnd(browser, ["X", "Enter"]);
      const expected = Buffer.concat([FILES[rel], Buffer.from(added)]);
      await waitForDisk(() => bytes(rel).equals(expected), `${rel} was not saved as its own bytes plus the edit: ${JSON.stringify(bytes(rel).toString("latin1"))}`);
      FILES[rel] = expected;
    }
  });

  it("a file that is not UTF-8 says so, stays read-only until Edit anyway, and keeps its bytes meanwhile", async () => {
    await openFromLibrary(browser, "bad.md");
    await mode("Source");
    await waitFor(browser, () => document.querySelector(".editor-notice")?.textContent.includes("not valid UTF-8"), "no notice that the file is not UTF-8");
    assert.equal(await browser.execute(() => document.querySelector(".editor .cm-content").getAttribute("contenteditable")), "false");
    await browser.execute(() => document.querySelector(".editor .cm-content").focus());
    await browser.keys(["Control", "End"]);
    await browser.keys(["Control"]);
    await browser.keys(["Z"]);
    await sleep(AUTOSAVE_PAUSE_MS);
    assert.deepEqual(bytes("bad.md"), FILES["bad.md"], "a key reached a read-only file");
    await press(browser, "Edit anyway", ".editor-notice");
    await waitFor(browser, () => document.querySelector(".editor .cm-content").getAttribute("contenteditable") === "true", "Edit anyway did not make the file editable");
    await gone(browser, ".editor-notice", "the notice stayed after Edit anyway");
  });

  it("rename, move, the basket and restore keep the bytes of each file", async () => {
    // Leave the open document so that its own flows do not reopen it meanwhile.
    await openFromLibrary(browser, "plain.md");
    for (const rel of ["crlf.md", "bom.md", "bad.md", "mixed.md"]) {
      const original = FILES[rel];
      const renamed = `renamed-${rel}`;
      await rename(rel, renamed);
      await waitForDisk(() => !existsSync(join(ws, rel)) && bytes(renamed).equals(original), `Rename changed the bytes of ${rel}`);
      const moved = `moved/${renamed}`;
      await shown(browser, `.library .file-row[data-relpath="${renamed}"]`, `${renamed} was not listed`);
      await rename(renamed, moved);
      await waitForDisk(() => !existsSync(join(ws, renamed)) && bytes(moved).equals(original), `the move changed the bytes of ${rel}`).catch(async (error) => {
        const shown = await browser.execute(() => [...document.querySelectorAll(".toast")].map((t) => t.textContent).concat(window.__walkToasts?.seen ?? []));
        throw new Error(`${error.message} (old there: ${existsSync(join(ws, renamed))}, new there: ${existsSync(join(ws, moved))}, toasts: ${shown.join(" | ")})`);
      });
      await shown(browser, `.library .file-row[data-relpath="${moved}"]`, `${moved} was not listed`);
      await rowAction(browser, moved, "Delete…");
      await waitForDisk(() => !existsSync(join(ws, moved)), `${moved} was not moved to the basket`);
      await press(browser, "Basket", ".library");
      await shown(browser, '[role="dialog"][aria-label="Basket"] .basket-row', "the basket listed nothing");
      await press(browser, "Restore", '[role="dialog"][aria-label="Basket"]');
      await waitForDisk(() => bytes(moved).equals(original), `the restore changed the bytes of ${rel}`);
      await press(browser, "Close", '[role="dialog"][aria-label="Basket"]');
      await gone(browser, '[role="dialog"][aria-label="Basket"]');
    }
  });

  it("follows the open document renamed from outside, with its unsaved edits", async () => {
    await openFromLibrary(browser, "plain.md");
    await typeAtEnd(browser, ["Enter", "typed before the rename"]);
    renameSync(join(ws, "plain.md"), join(ws, "outside-name.md"));
    await toastShown(browser, /was moved outside Vantrel to outside-name\.md/);
    await waitFor(browser, () => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === "outside-name.md", "the editor did not follow the rename");
    await typeAtEnd(browser, " and after");
    await waitForDisk(
      () => readFileSync(join(ws, "outside-name.md"), "utf8") === "# Plain\n\ntyped before the rename and after",
      `the edits did not follow: ${existsSync(join(ws, "outside-name.md")) ? readFileSync(join(ws, "outside-name.md"), "utf8") : "(gone)"}`,
    );
    assert.equal(existsSync(join(ws, "plain.md")), false, "the old name was written again");
    assert.equal(existsSync(join(ws, ".vantrel", "trash.json")) && JSON.parse(readFileSync(join(ws, ".vantrel", "trash.json"), "utf8")).some((e) => e.name === "plain.md"), false);
  });

  it("opens a 5 MB single-line document in the plain view, says why, and the window keeps answering", async () => {
    await openFromLibrary(browser, BIG);
    await shown(browser, ".plain-text", "the large document was not shown in the plain view");
    await waitFor(browser, () => document.querySelector(".editor-notice")?.textContent.includes("shown as plain text"), "no notice said why");
    const started = Date.now();
    const rows = await browser.execute(() => {
      const view = document.querySelector(".plain-text");
      view.scrollTop = view.scrollHeight / 2;
      view.dispatchEvent(new Event("scroll"));
      return document.querySelectorAll(".plain-row").length;
    });
    assert.ok(rows > 0 && rows < 500, `the plain view drew ${rows} rows`);
    await waitFor(browser, () => [...document.querySelectorAll(".plain-row")].some((r) => r.textContent.startsWith("word") || r.textContent.startsWith(" word") || /word/.test(r.textContent)), "no rows after scrolling");
    assert.ok(Date.now() - started < 10000, "the window took over 10 s to answer");
    await mode("Preview");
    await mode("Split");
    assert.equal(await browser.execute(() => !!document.querySelector(".cm-editor") || !!document.querySelector(".md")), false, "the editor or preview was built for the large document");
    assert.equal(bytes(BIG).toString("utf8"), BIG_TEXT);
  });
});
