// The docs service on real temporary folders through node:fs: links, byte-order
// marks, renames and the recursive watch behave as the platform makes them.
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createSnapshotStore } from "../history/snapshots";
import { DocsService, type DocWatchEvent } from "./docsService";
import { nodeFs, nodeWatcher } from "./testing/nodeFs";

let ws: string;
let service: DocsService;
let warnings: string[];

function write(relpath: string, text: string): void {
  mkdirSync(join(ws, relpath, ".."), { recursive: true });
  writeFileSync(join(ws, relpath), text);
}

beforeEach(() => {
  ws = mkdtempSync(join(tmpdir(), "vantrel-docs-"));
  warnings = [];
  const fs = nodeFs();
  service = new DocsService({
    fs,
    watcher: nodeWatcher(),
    snapshots: createSnapshotStore(fs),
    warn: (message) => warnings.push(message),
  });
});

afterEach(() => rmSync(ws, { recursive: true, force: true }));

describe("on disk", () => {
  it("lists past a link loop, reads a byte-order mark away and writes it back", async () => {
    write("docs/a.md", "\uFEFF---\ntitle: Marked\n---\nBody");
    symlinkSync(ws, join(ws, "docs", "loop"));
    const docs = await service.listDocs(ws);
    expect(docs.map((doc) => [doc.relpath, doc.title])).toEqual([["docs/a.md", "Marked"]]);
    expect(warnings.join()).toMatch(/linked folder/);
    await service.saveDoc(ws, "docs/a.md", docs[0].raw + "!");
    expect(readFileSync(join(ws, "docs/a.md"), "utf8")).toBe("\uFEFF---\ntitle: Marked\n---\nBody!");
  });

  it("trashes and restores through the basket files, leaving no temporary file", async () => {
    write("notes/a.md", "A");
    const entry = await service.trashDoc(ws, "notes/a.md");
    expect(existsSync(join(ws, "notes/a.md"))).toBe(false);
    expect(readdirSync(join(ws, ".vantrel")).sort()).toEqual(["trash", "trash.json"]);
    const restored = await service.restoreFromTrash(ws, entry.id);
    expect(restored.raw).toBe("A");
    expect(JSON.parse(readFileSync(join(ws, ".vantrel/trash.json"), "utf8"))).toEqual([]);
  });

  it("keeps an unparsable trash.json aside by renaming it", async () => {
    write(".vantrel/trash.json", "{oops");
    write("a.md", "A");
    await service.trashDoc(ws, "a.md");
    const aside = readdirSync(join(ws, ".vantrel")).filter((name) => name.startsWith("trash.json.corrupt-"));
    expect(aside).toHaveLength(1);
    expect(readFileSync(join(ws, ".vantrel", aside[0]), "utf8")).toBe("{oops");
  });

  it("moves a nested folder and refuses one that holds other files", async () => {
    write("a/x.md", "X");
    write("a/s/y.md", "Y");
    expect(await service.moveFolder(ws, "a", "b")).toBe(2);
    expect(existsSync(join(ws, "a"))).toBe(false);
    expect(readFileSync(join(ws, "b/s/y.md"), "utf8")).toBe("Y");
    write("b/pic.png", "PNG");
    await expect(service.trashFolder(ws, "b")).rejects.toThrow(/b\/pic\.png/);
    expect(readFileSync(join(ws, "b/x.md"), "utf8")).toBe("X");
  });

  it("reports outside changes and not its own saves", async () => {
    write("a.md", "A");
    write("b.md", "B");
    const events: DocWatchEvent[] = [];
    const stop = await service.watch(ws, (event) => events.push(event));
    try {
      await service.saveDoc(ws, "a.md", "A saved");
      writeFileSync(join(ws, "b.md"), "B outside");
      const deadline = Date.now() + 5000;
      while (!events.some((event) => event.relpath === "b.md") && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      await new Promise((resolve) => setTimeout(resolve, 400));
      expect(events.map((event) => `${event.kind} ${event.relpath}`)).toEqual(["changed b.md"]);
    } finally {
      stop();
    }
  });
});

// Every way a document's file is rewritten or moved keeps the bytes the user did not change.
const BYTES: Array<[string, Buffer]> = [
  ["LF", Buffer.from("---\ntitle: A\n---\nbody\n")],
  ["CR LF", Buffer.from("---\r\ntitle: A\r\n---\r\nbody\r\n")],
  ["lone CR", Buffer.from("---\rtitle: A\r---\rbody\r")],
  ["mixed", Buffer.from("one\r\ntwo\nthree\r")],
  ["byte-order mark", Buffer.from("\uFEFF---\ntitle: A\n---\nbody\n")],
  ["invalid UTF-8", Buffer.from([0x23, 0x20, 0x41, 0xff, 0xfe, 0x0a, 0xc3, 0x28, 0x0a])],
];

describe.each(BYTES)("the bytes of a %s file", (_name, bytes) => {
  const bytesOf = (relpath: string) => readFileSync(join(ws, relpath));

  it("survive a save of the unchanged text, rename, move, duplicate, basket and restore", async () => {
    mkdirSync(join(ws, "notes"));
    writeFileSync(join(ws, "a.md"), bytes);
    const [doc] = await service.listDocs(ws);
    if (!doc.raw.includes("\uFFFD")) {
      await service.saveDoc(ws, "a.md", doc.raw);
      expect(bytesOf("a.md")).toEqual(bytes);
    }
    await service.renameDoc(ws, "a.md", "b.md");
    expect(bytesOf("b.md")).toEqual(bytes);
    await service.renameDoc(ws, "b.md", "notes/b.md");
    expect(bytesOf("notes/b.md")).toEqual(bytes);
    await service.duplicateDoc(ws, "notes/b.md", "copy.md");
    expect(bytesOf("copy.md")).toEqual(bytes);
    const entry = await service.trashDoc(ws, "notes/b.md");
    expect(existsSync(join(ws, "notes/b.md"))).toBe(false);
    await service.restoreFromTrash(ws, entry.id);
    expect(bytesOf("notes/b.md")).toEqual(bytes);
  });
});

describe("a file that is not UTF-8", () => {
  const invalid = Buffer.from([0x23, 0x20, 0x41, 0xff, 0x0a]);

  it("is told from one that holds U+FFFD, and is not written over until the user allows it", async () => {
    writeFileSync(join(ws, "bad.md"), invalid);
    write("fine.md", "a \uFFFD b");
    const docs = await service.listDocs(ws);
    expect(await service.isUndecodable(ws, "bad.md")).toBe(true);
    expect(await service.isUndecodable(ws, "fine.md")).toBe(false);
    const bad = docs.find((doc) => doc.relpath === "bad.md")!;
    await expect(service.saveDoc(ws, "bad.md", bad.raw + "x")).rejects.toThrow(/not valid UTF-8/);
    await expect(service.setPinned(ws, "bad.md", true)).rejects.toThrow(/not valid UTF-8/);
    expect(readFileSync(join(ws, "bad.md"))).toEqual(invalid);
    await service.saveDoc(ws, "fine.md", "a \uFFFD b!");
    service.allowReplacingUndecodable(ws, "bad.md");
    await service.saveDoc(ws, "bad.md", bad.raw + "x");
    expect(readFileSync(join(ws, "bad.md"), "utf8")).toBe("# A\uFFFD\nx");
    expect(await service.isUndecodable(ws, "bad.md")).toBe(false);
  });
});
