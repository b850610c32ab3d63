// Documents whose texts the page has let go of, a while after the workspace was listed, and
// reads back from their files when asked: shown, edited, linked and changed outside in the real
// window, every check against the bytes on disk; and the read itself, which only the app's own
// page may make.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { sleep, waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { goTo, openFromLibrary, press, shown, typeAtEnd } from "./lib/walk.mjs";

// Long enough to be let go of: a few hundred characters in several scripts.
const BODY = "Данные хранятся локально. 数据保存在本地。 البيانات محفوظة محليا. Les données restent ici.\n".repeat(12);
const FILES = {
  "crlf.md": Buffer.from(`---\r\ntitle: Windows notes\r\n---\r\n# Windows notes\r\n\r\n${BODY.replace(/\n/g, "\r\n")}last crlf line\r\n`),
  "bom.md": Buffer.from(`\uFEFF# Marked\n\n${BODY}last marked line\n`),
  "hub.md": Buffer.from(`# Hub\n\n${BODY}hubword stands here\n`),
  "linker.md": Buffer.from(`# Linker\n\n${BODY}The plan is in [[hub]] for now.\n`),
};
// Past the quiet the page waits after the listing before it lets go of the texts.
const PARKED_AFTER_MS = 11_000;
const AUTOSAVE_PAUSE_MS = 1500;

describe("texts read back from their files", () => {
  let browser, ws;
  useApp("parked-texts", {
    open: "ws",
    files: Object.fromEntries(Object.entries(FILES).map(([rel, bytes]) => [`ws/${rel}`, bytes])),
    async ready(c) {
      ({ browser, ws } = c);
      await goTo(browser, "Build", "Documents");
      await shown(browser, '.library .file-row[data-relpath="crlf.md"]', "the library did not list the documents");
      await sleep(PARKED_AFTER_MS);
    },
  });
  const bytes = (rel) => readFileSync(join(ws, rel));
  const sourceText = () => browser.execute(() => document.querySelector(".editor .cm-content")?.textContent ?? "");

  it("shows CR LF and marked files as they are, and writes nothing", async () => {
    for (const [rel, last] of [
      ["crlf.md", "last crlf line"],
      ["bom.md", "last marked line"],
    ]) {
      await openFromLibrary(browser, rel);
      await press(browser, "Source", ".mode-switch");
      await waitFor(browser, (l) => document.querySelector(".editor .cm-content")?.textContent.includes(l), `${rel} did not show its text`, last);
      assert.ok((await sourceText()).includes("数据保存在本地"), `${rel} lost its other scripts`);
      await sleep(AUTOSAVE_PAUSE_MS);
      assert.deepEqual(bytes(rel), FILES[rel], `${rel} was rewritten while shown`);
    }
  });

  it("the palette's hits show their lines from CR LF and marked files, and write nothing", async () => {
    await browser.keys(["Control", "k"]);
    await waitFor(browser, () => !!document.activeElement?.closest(".palette"), "the palette did not take the focus");
    // A word of both files' last lines and of neither name, so both come as hits with their lines.
    await browser.keys("last".split(""));
    const lines = () => [...document.querySelectorAll(".pal-snippet")].map((s) => s.textContent);
    for (const [rel, line] of [
      ["crlf.md", "last crlf line"],
      ["bom.md", "last marked line"],
    ]) {
      await waitFor(browser, (l) => [...document.querySelectorAll(".pal-snippet")].some((s) => s.textContent.includes(l)), `the palette showed no line of ${rel}`, line);
      const snippet = (await browser.execute(lines)).find((t) => t.includes(line));
      assert.ok(!snippet.includes("\uFEFF") && !snippet.includes("\r"), `${rel}'s line came with its mark or CR: ${JSON.stringify(snippet)}`);
    }
    await browser.keys(["Escape"]);
    await waitFor(browser, () => !document.querySelector(".palette"), "the palette did not close");
    for (const rel of ["crlf.md", "bom.md"]) assert.deepEqual(bytes(rel), FILES[rel], `${rel} was rewritten by the search`);
  });

  it("an edit keeps the line ends and the mark", async () => {
    for (const [rel, added] of [
      ["crlf.md", "X\r\n"],
      ["bom.md", "X\n"],
    ]) {
      await openFromLibrary(browser, rel);
      await typeAtEnd(browser, ["X", "Enter"]);
      const expected = Buffer.concat([FILES[rel], Buffer.from(added)]);
      await waitForDisk(() => bytes(rel).equals(expected), `${rel} was not saved as its own bytes plus the edit`);
    }
  });

  it("the Links tab lists the document that links here, with its line", async () => {
    await openFromLibrary(browser, "hub.md");
    await press(browser, "Links", ".insp-tabs");
    await waitFor(browser, () => [...document.querySelectorAll(".backlinks .backlink-title")].some((t) => t.textContent.trim() === "linker"), "the Links tab did not list linker.md");
    assert.match(await browser.execute(() => document.querySelector(".backlinks")?.textContent ?? ""), /The plan is in/);
  });

  it("a file changed outside shows its new text", async () => {
    await openFromLibrary(browser, "linker.md");
    writeFileSync(join(ws, "hub.md"), `# Hub\n\n${BODY}rewritten outside\n`);
    await sleep(1000);
    await openFromLibrary(browser, "hub.md");
    await press(browser, "Source", ".mode-switch");
    await waitFor(browser, () => document.querySelector(".editor .cm-content")?.textContent.includes("rewritten outside"), "hub.md did not show the text written outside");
  });

  it("the read answers only the app's own page, and only inside the workspace", async () => {
    const status = await browser.execute(async (path) => (await fetch(`/__texts?path=${encodeURIComponent(path)}`)).status, join(ws, "hub.md"));
    assert.equal(status, 403, "a read without the window's token was answered");
    const [inside, outside] = await browser.execute((path) => window.__vantrelIpc.readTextsNow([path, "/etc/passwd"]), join(ws, "linker.md"));
    assert.equal(inside, FILES["linker.md"].toString("utf8"));
    assert.equal(typeof outside, "object");
    assert.ok(outside.error, "a file outside the workspace was read");
  });
});
