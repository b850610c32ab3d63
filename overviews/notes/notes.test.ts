import { describe, expect, it } from "vitest";
import { buildDoc } from "../../documents";
import { feature, release, task } from "../../planning/testing";
import type { Product } from "../../planning";
import {
  isNotePath,
  markTodoDone,
  newNotePath,
  newNoteText,
  noteMeta,
  notesFolder,
  notesOf,
  rescopeNote,
  resolveNoteTitle,
  scopeNoteToRelease,
  scopeOptions,
  scopePillLabel,
  updateNoteText,
} from "./notes";

const product: Product = { id: "p", name: " Atlas ", slug: "atlas", color: "", order: 0, status: "active", createdAt: 0, docRoot: "products/atlas" };

describe("note files", () => {
  it.each([
    ["", "notes"],
    ["products/atlas", "products/atlas/notes"],
    ["products/atlas/\\", "products/atlas/notes"],
  ])("the notes folder of %j is %j", (root, folder) => expect(notesFolder(root)).toBe(folder));

  it.each([
    ["notes/a.md", "", true],
    ["notes/sub/a.md", "", true],
    ["Notes/a.md", "", false],
    ["notes.md", "", false],
    ["products/atlas/notes/a.md", "products/atlas", true],
    ["notes/a.md", "products/atlas", false],
  ])("%j is a note of root %j: %s", (relpath, root, yes) => expect(isNotePath(relpath, root)).toBe(yes));

  it.each([
    ["Launch plan: beta!", "notes/launch-plan-beta-0a1b2c3d.md"],
    ["!!!", "notes/note-0a1b2c3d.md"],
    ["Überblick", "notes/berblick-0a1b2c3d.md"],
  ])("a note titled %j is stored at %j", (title, path) =>
    expect(newNotePath("", title, "0a1b2c3d-eeee-4fff-8000-000000000000")).toBe(path));

  it("writes the frontmatter keys in order, with the release line only for a release ref", () => {
    expect(newNoteText({ title: ' Say "hi" ', body: "Body", now: 12, scopeType: "release", scopeRef: "r1", tag: "design", promptId: "c1" })).toBe(
      '---\ntitle: "Say hi"\ntype: notes\ncreated: 12\narchived: false\nscope: release\nscopeRef: r1\ntag: design\npromptId: c1\nrelease: r1\n---\n\nBody\n',
    );
    expect(newNoteText({ title: "T", body: "", now: 1, release: "r2" })).toContain("scope: release\nscopeRef: r2\ntag: research\nrelease: r2\n");
    const plain = newNoteText({ title: "T", body: "", now: 1, scopeRef: "ignored" });
    expect(plain).toContain("scope: product\ntag: research\n---");
    expect(plain).not.toContain("scopeRef");
  });

  it("keeps a line break in a title out of the frontmatter", () => {
    const text = newNoteText({ title: "a\nscope: task", body: "", now: 1 });
    expect(noteMeta(text)).toMatchObject({ title: "a scope: task", scopeType: "product" });
  });
});

describe("noteMeta", () => {
  it.each([
    ["no frontmatter", "just text", { title: "", created: 0, scopeType: "product", scopeRef: "", tag: "research", body: "just text" }],
    ["scope missing, release set", "---\nrelease: r9\n---\n", { scopeType: "release", scopeRef: "r9", release: "r9" }],
    ["unknown tag", "---\ntag: misc\n---\n", { tag: "research" }],
    ["numeric ref read as text", "---\nscope: task\nscopeRef: 42\n---\n", { scopeType: "task", scopeRef: "42" }],
    ["product scope drops the ref", "---\nscope: product\nscopeRef: x\nrelease: \n---\n", { scopeType: "product", scopeRef: "" }],
    ["archived only when true", '---\narchived: "true"\n---\n', { archived: false }],
  ])("%s", (_name, text, expected) => expect(noteMeta(text)).toMatchObject(expected));

  it("reads blank release and prompt ids as absent", () => {
    const meta = noteMeta("---\nscope: feature\nscopeRef: f1\nrelease:  \npromptId: \n---\n");
    expect(meta).not.toHaveProperty("release");
    expect(meta).not.toHaveProperty("promptId");
  });
});

describe("editing a note", () => {
  const stored = newNoteText({ title: "Old", body: "old body", now: 5, scopeType: "release", scopeRef: "r1", promptId: "c1" }).replace(
    "---\n\n",
    "x-extra: keep\n---\n\n",
  );

  it("rewrites title, scope, tag and body and keeps every other key", () => {
    const out = updateNoteText(stored, { title: 'New "one"', scopeType: "feature", scopeRef: "f1", tag: "links", body: "new body  \n\n" });
    expect(out).toBe(
      '---\ntitle: "New one"\ntype: notes\ncreated: 5\narchived: false\nscope: feature\nscopeRef: f1\ntag: links\npromptId: c1\nrelease: \nx-extra: keep\n---\n\nnew body\n',
    );
  });

  it("gives a document without frontmatter a block in a fixed key order", () => {
    const out = updateNoteText("stray text", { title: "T", scopeType: "product", scopeRef: "", tag: "research", body: "b" });
    expect(out).toBe('---\ntitle: "T"\nscope: product\nscopeRef: \nrelease: \ntag: research\n---\n\nb\n');
  });

  it("rescoping a release note to the product keeps empty key lines and reads back as product scope", () => {
    const out = scopeNoteToRelease(stored, null);
    expect(out).toContain("scopeRef: \n");
    expect(out).toContain("release: \n");
    expect(noteMeta(out)).toMatchObject({ scopeType: "product", scopeRef: "" });
    expect(noteMeta(out)).not.toHaveProperty("release");
    expect(noteMeta(rescopeNote(out, "release", "r7"))).toMatchObject({ scopeType: "release", scopeRef: "r7", release: "r7" });
  });

  it.each([
    ["  Typed  ", "body", "Typed"],
    ["", "x".repeat(100) + "\nsecond", "x".repeat(80)],
    ["", "x".repeat(79) + "😀 and more", "x".repeat(79)],
    ["  ", "  ", "Untitled note"],
  ])("title %j with body %j resolves to the right title", (title, body, expected) =>
    expect(resolveNoteTitle(title, body)).toBe(expected));
});

describe("markTodoDone", () => {
  it.each([
    ["ticks the first of two marked lines", "- [ ] a <!-- todo:t1 -->\n- [ ] b <!--todo:t1-->", "- [x] a <!-- todo:t1 -->\n- [ ] b <!--todo:t1-->"],
    ["rewrites a capital X and stops there", "* [X] a <!-- todo:t1 -->\n- [ ] b <!-- todo:t1 -->", "* [x] a <!-- todo:t1 -->\n- [ ] b <!-- todo:t1 -->"],
    ["skips a plus or numbered bullet", "+ [ ] a <!-- todo:t1 -->\n1. [ ] b <!-- todo:t1 -->", null],
    ["does not match a longer id", "- [ ] a <!-- todo:t12 -->", null],
    ["turns CRLF into LF when it ticks", "intro\r\n  - [ ] a <!-- todo:t1 -->\r\n", "intro\n  - [x] a <!-- todo:t1 -->\n"],
  ])("%s", (_name, text, expected) => expect(markTodoDone(text, "t1")).toBe(expected ?? text));

  it("takes the id literally", () => {
    expect(markTodoDone("- [ ] a <!-- todo:a.b -->", "a.b")).toBe("- [x] a <!-- todo:a.b -->");
    expect(markTodoDone("- [ ] a <!-- todo:axb -->", "a.b")).toBe("- [ ] a <!-- todo:axb -->");
  });
});

describe("the notes list and scope labels", () => {
  const doc = (relpath: string, raw: string) => buildDoc({ path: "/w/" + relpath, relpath, raw });
  const records = {
    product,
    releases: [release({ id: "r1", version: "1.2.0", name: "Cut" }), release({ id: "r2", version: "2.0.0" })],
    features: [feature({ id: "f1", title: "Sync" })],
    tasks: [task({ id: "t1", title: "Fix" })],
  };

  it("keeps the product's unarchived notes, newest first, undated last in list order", () => {
    const docs = [
      doc("products/atlas/notes/a.md", "plain"),
      doc("products/atlas/notes/b.md", "---\ncreated: 10\n---\n"),
      doc("products/atlas/notes/c.md", "---\ncreated: 30\narchived: true\n---\n"),
      doc("products/atlas/notes/d.md", "other plain"),
      doc("notes/e.md", "---\ncreated: 50\n---\n"),
    ];
    expect(notesOf(docs, "products/atlas").map((n) => n.doc.relpath)).toEqual([
      "products/atlas/notes/b.md",
      "products/atlas/notes/a.md",
      "products/atlas/notes/d.md",
    ]);
  });

  it("offers the product's records as choices", () => {
    const options = scopeOptions(records);
    expect(options.product).toEqual([{ value: "", text: "Atlas" }]);
    expect(options.release.map((o) => o.text)).toEqual(["1.2.0 · Cut", "2.0.0"]);
    expect(scopeOptions({ ...records, product: null }).product[0].text).toBe("Product");
  });

  it.each([
    ["product", "", "Atlas"],
    ["release", "r1", "1.2.0"],
    ["release", "gone", "Release"],
    ["release", "", "Release"],
    ["feature", "gone", "Feature"],
    ["task", "t1", "Fix"],
    ["task", "gone", "Task"],
  ] as const)("a %s pill with ref %j reads %j", (scopeType, scopeRef, label) =>
    expect(scopePillLabel({ scopeType, scopeRef }, records)).toBe(label));
});
