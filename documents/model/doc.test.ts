import { describe, expect, it } from "vitest";
import {
  buildDoc,
  docTypeFromFileName,
  isMarkdownFile,
  newDocText,
  normalizeDocType,
  setReleaseKey,
  stripMarkdownExtension,
  type Doc,
  type DocType,
} from "./doc";
import { relativeTime } from "./relativeTime";

const build = (block: string, relpath = "docs/file.md") =>
  buildDoc({ path: `/ws/${relpath}`, relpath, raw: `---\n${block}\n---\nBody` });

describe("buildDoc", () => {
  it("fills every field from a full block", () => {
    const doc = build("title: Plan A\ntype: plans\nstatus: review\ntags: [x, 2]\npinned: true\nrelease: 1.2");
    expect(doc).toEqual<Doc>({
      path: "/ws/docs/file.md",
      relpath: "docs/file.md",
      name: "file.md",
      title: "Plan A",
      type: "plans",
      status: "review",
      tags: ["x", "2"],
      pinned: true,
      release: "1.2",
      raw: "---\ntitle: Plan A\ntype: plans\nstatus: review\ntags: [x, 2]\npinned: true\nrelease: 1.2\n---\nBody",
    });
  });

  it("falls back to the file name and the defaults without a block", () => {
    const doc = buildDoc({ path: "/ws/adr-0001.md", relpath: "adr-0001.md", raw: "# Hi" });
    expect(doc).toMatchObject({ name: "adr-0001.md", title: "adr-0001", type: "adr", status: "draft", tags: [], pinned: false });
    expect("release" in doc).toBe(false);
  });

  it.each<[string, string, Partial<Doc>]>([
    ["a numeric title falls back to the name", "title: 2024", { title: "file" }],
    ["a quoted numeric title is text", 'title: "2024"', { title: "2024" }],
    ["a numeric status is draft", "status: 1", { status: "draft" }],
    ["an empty status is draft", "status:", { status: "draft" }],
    ["a single text tag", "tags: solo", { tags: ["solo"] }],
    ["an empty tags key", "tags:", { tags: [] }],
    ["scalar tags become text", "tags: [1, true, ~]", { tags: ["1", "true", "null"] }],
    ["a quoted true does not pin", 'pinned: "true"', { pinned: false }],
    ["yes does not pin", "pinned: yes", { pinned: false }],
    ["1 does not pin", "pinned: 1", { pinned: false }],
  ])("%s", (_name, block, expected) => {
    expect(build(block)).toMatchObject(expected);
  });

  it.each<[string, string | undefined]>([
    ["release: 1.0", "1.0"],
    ["release: 2.10", "2.10"],
    ['release: "1.0"', "1.0"],
    ["release: 3", "3"],
    ["release:  v2 ", "v2"],
    ["release:", undefined],
    ["release: true", undefined],
    ["release: [1]", undefined],
  ])("%j gives release %j", (block, release) => {
    expect(build(block).release).toBe(release);
  });

  it.each<[string, string, DocType]>([
    ["type: Architecture ", "x.md", "arch"],
    ["type: constraint", "x.md", "notes"],
    ["type:", "plan.md", "notes"],
    ["title: t", "plan.md", "plans"],
    ["type: 3", "x.md", "notes"],
    ["type: constructor", "x.md", "notes"],
  ])("%j in %s gives %s", (block, relpath, type) => {
    expect(build(block, relpath).type).toBe(type);
  });
});

describe("document types and names", () => {
  it.each<[string, DocType]>([
    ["CLAUDE.md", "rules"],
    ["architecture-rules.md", "rules"],
    ["my-constraints.md", "rules"],
    ["adr-0001.md", "adr"],
    ["big-decision.md", "adr"],
    ["planning.md", "plans"],
    ["research.md", "arch"],
    ["responses-log.md", "responses"],
    ["CLAUDE.markdown", "notes"],
    ["readme.md", "notes"],
  ])("file %s is %s", (name, type) => {
    expect(docTypeFromFileName(name)).toBe(type);
  });

  it.each<[unknown, DocType]>([
    ["Decisions", "adr"],
    [" rule ", "rules"],
    ["", "notes"],
    [true, "notes"],
    [["plans"], "notes"],
  ])("frontmatter %j is %s", (value, type) => {
    expect(normalizeDocType(value as never)).toBe(type);
  });

  it.each<[string, boolean]>([
    ["a.md", true],
    ["dir/A.MARKDOWN", true],
    ["x.Mdx", true],
    ["a.md.txt", false],
    ["md", false],
  ])("isMarkdownFile(%s) is %s", (name, expected) => {
    expect(isMarkdownFile(name)).toBe(expected);
  });

  it("strips one markdown ending", () => {
    expect(stripMarkdownExtension("a.md.md")).toBe("a.md");
    expect(stripMarkdownExtension("a.txt")).toBe("a.txt");
  });
});

describe("newDocText", () => {
  it("drops quotes from the title and adds no body part for an empty body", () => {
    expect(newDocText({ title: ' Say "hi" ', type: "plans" })).toBe(
      '---\ntitle: "Say hi"\ntype: plans\nstatus: draft\n---\n\n# Say hi\n\n',
    );
  });

  it("trims the body and ends it with one line feed", () => {
    expect(newDocText({ title: "T", type: "notes", body: "\n text \n\n" })).toMatch(/\n# T\n\ntext\n$/);
  });

  it("keeps a title with line breaks on one line", () => {
    const doc = buildDoc({ path: "/x.md", relpath: "x.md", raw: newDocText({ title: "a\nevil: 1", type: "notes" }) });
    expect(doc.title).toBe("a evil: 1");
  });
});

describe("setReleaseKey", () => {
  it("writes a trimmed release and removes the key for an empty one", () => {
    const set = setReleaseKey("---\na: 1\n---\n", "  2.0 ");
    expect(set).toBe("---\na: 1\nrelease: 2.0\n---\n");
    expect(setReleaseKey(set, "  ")).toBe("---\na: 1\n---\n");
  });
});

describe("relativeTime", () => {
  const now = Date.UTC(2024, 5, 15, 12, 0, 0);
  const S = 1000;
  const M = 60 * S;
  const H = 60 * M;
  const D = 24 * H;

  it.each<[string, number, string]>([
    ["44 s", 44 * S, "just now"],
    ["45 s", 45 * S, "1m ago"],
    ["90 s", 90 * S, "2m ago"],
    ["59 min 40 s", 59 * M + 40 * S, "1h ago"],
    ["23 h 31 min", 23 * H + 31 * M, "1d ago"],
    ["6 d 11 h", 6 * D + 11 * H, "6d ago"],
    ["the future", -5 * M, "just now"],
  ])("%s ago reads %j", (_name, age, expected) => {
    expect(relativeTime(now - age, now)).toBe(expected);
  });

  it.each([
    ["en-US", "UTC", "6/8/24"],
    ["en-GB", "UTC", "08/06/2024"],
    ["en-US", "Pacific/Kiritimati", "6/9/24"],
  ])("writes older times as the short date in %s, %s", (locale, timeZone, expected) => {
    const time = now - (6 * D + 12 * H) - 1 * H;
    expect(relativeTime(time, now, { locale, timeZone })).toBe(expected);
  });
});
