import { describe, expect, it } from "vitest";
import { corePromptTemplates } from "./coreTemplates";
import { createTemplatesFileStore } from "./templatesFile";
import { createTemplatesService } from "./templatesService";
import {
  promptFileName,
  quoteFrontmatterValue,
  readPromptTemplate,
  uniqueFileName,
  writePromptTemplate,
} from "./templateFiles";
import { fakeDialog, fakeFs, fakeTemplatesHost } from "./testing/fakes";
import type { PromptTemplate } from "./types";

const base: PromptTemplate = { id: "x", name: "N", description: "", kind: "custom", body: "body", variables: [], builtin: false };
const roundTrip = (t: PromptTemplate) => readPromptTemplate(writePromptTemplate(t), { id: t.id, fallbackName: "fallback" });

describe("template file text", () => {
  it("writes the core refactor template in the documented form", () => {
    const refactor = corePromptTemplates.find((t) => t.id === "refactor")!;
    expect(writePromptTemplate(refactor)).toBe(
      [
        "---",
        "name: Refactor",
        "description: Refactor code without changing behaviour.",
        "kind: refactor",
        "variables:",
        "  - target | What to refactor",
        "  - goal | Goal | improve readability",
        "---",
        "",
        refactor.body,
        "",
      ].join("\n"),
    );
    expect(roundTrip(refactor)).toEqual({ ...refactor, builtin: false });
  });

  it.each([
    ["a: b", true],
    ["-dash", true],
    ["#hash", true],
    ["42", true],
    ["-3.5", true],
    ["True", true],
    ["~", true],
    ["", true],
    [" padded", true],
    ["plain name", false],
    ['say "hi"', false],
    ["a:b", false],
  ])("quotes %j: %s", (value, quoted) => {
    expect(quoteFrontmatterValue(value).startsWith('"')).toBe(quoted);
  });

  it.each([
    ["name with ': '", { name: "Fix: login" }, { name: "Fix: login" }],
    ["name starting with '-'", { name: "-x" }, { name: "-x" }],
    ["description that looks like a number", { description: "2024" }, { description: "2024" }],
    ["True", { name: "True" }, { name: "True" }],
    ["quoted name with double quotes", { name: '"Hi" there' }, { name: "'Hi' there" }],
    ["unquoted name with double quotes", { name: 'say "hi"' }, { name: 'say "hi"' }],
    ["category", { category: "Security" }, { category: "Security" }],
    ["label with a bar", { body: "{{v}}", variables: [{ name: "v", label: "A|B" }] }, { variables: [{ name: "v", label: "A", default: "B" }] }],
    ["empty default", { body: "{{v}}", variables: [{ name: "v", label: "L", default: "" }] }, { variables: [{ name: "v", label: "L" }] }],
    ["no variables but placeholders", { body: "do {{a}} {{ b }} {{a}}" }, { variables: [{ name: "a", label: "a" }, { name: "b", label: "b" }] }],
    ["attached files", { fileIds: ["f1"] }, {}],
  ])("round trip: %s", (_case, change, expected) => {
    expect(roundTrip({ ...base, ...change } as PromptTemplate)).toMatchObject(expected);
    if ("fileIds" in change) expect("fileIds" in roundTrip({ ...base, ...change } as PromptTemplate)).toBe(false);
  });

  it.each([
    ["unknown kind", "---\nname: A\nkind: review\n---\nx", { kind: "custom" }],
    ["kind in other case", "---\nname: A\nkind: Fix\n---\nx", { kind: "custom" }],
    ["only nameless variables", "---\nname: A\nvariables:\n  - | L\n  - |\n---\n{{a}}", { variables: [] }],
    ["no frontmatter", "  # Notes\n\ntext  \n", { name: "fallback", kind: "custom", description: "", body: "# Notes\n\ntext" }],
    ["numeric name", "---\nname: 12\n---\nx", { name: "12" }],
  ])("reading: %s", (_case, text, expected) => {
    const t = readPromptTemplate(text, { id: "i", fallbackName: "fallback" });
    expect(t).toMatchObject({ id: "i", builtin: false, ...expected });
    expect("category" in t).toBe(false);
  });
});

describe("file names", () => {
  it.each([
    ["Fix login", "fix-login.md"],
    ["???", "prompt.md"],
    ["Résumé tips", "r-sum-tips.md"],
    ["a".repeat(70), `${"a".repeat(60)}.md`],
    ["--Hi--", "hi.md"],
  ])("%j becomes %s", (name, file) => {
    expect(promptFileName(name)).toBe(file);
  });

  it("numbers repeats within one export", () => {
    const used = new Set<string>();
    expect(["fix-login.md", "fix-login.md", "fix-login.md", "prompt.md", "prompt.md"].map((n) => uniqueFileName(n, used))).toEqual([
      "fix-login.md",
      "fix-login-2.md",
      "fix-login-3.md",
      "prompt.md",
      "prompt-2.md",
    ]);
  });
});

describe("export and import", () => {
  function setup(answer: string | null, files: Record<string, string> = {}, dirs: string[] = []) {
    const host = fakeTemplatesHost(JSON.stringify({ prompts: [{ ...base, id: "stale", builtin: true }] }));
    const fs = fakeFs(files, dirs);
    const dialog = fakeDialog(answer);
    let n = 0;
    const service = createTemplatesService({ file: createTemplatesFileStore(host), fs, dialog, newId: () => `new-${++n}` });
    return { host, fs, dialog, service };
  }

  it("writes one file per template under unique names in the granted folder", async () => {
    const { fs, dialog, service } = setup("/out///");
    const result = await service.exportPromptTemplates([
      { ...base, name: "Fix login" },
      { ...base, name: "fix-login" },
    ]);
    expect(result).toEqual({ folder: "/out", count: 2 });
    expect(dialog.titles).toEqual(["Export prompts to folder"]);
    expect([...fs.files.keys()]).toEqual(["/out/fix-login.md", "/out/fix-login-2.md"]);
  });

  it("returns null and writes nothing when the folder choice is cancelled", async () => {
    const { host, fs, service } = setup(null);
    expect(await service.exportPromptTemplates([base])).toBeNull();
    expect(await service.importPromptTemplates()).toBeNull();
    expect([fs.files.size, host.writes]).toEqual([0, 0]);
  });

  it("imports every top-level markdown file as a new user template and drops stale built-in rows", async () => {
    const { host, service } = setup("/in", {
      "/in/notes.MD": "plain text",
      "/in/b.mdx": "---\nname: B\n---\nbody",
      "/in/skip.txt": "no",
      "/in/sub/deep.md": "no",
    });
    expect(await service.importPromptTemplates()).toEqual({ folder: "/in", added: 2 });
    const prompts = JSON.parse(host.text!).prompts as PromptTemplate[];
    expect(prompts.map((p) => [p.id, p.name, p.body])).toEqual([
      ["new-1", "notes", "plain text"],
      ["new-2", "B", "body"],
    ]);
  });

  it("adds nothing when there is no markdown file or one cannot be read", async () => {
    const empty = setup("/in", { "/in/sub/deep.md": "x" }, ["/in/sub"]);
    expect(await empty.service.importPromptTemplates()).toEqual({ folder: "/in", added: 0 });
    expect(empty.host.writes).toBe(0);

    const broken = setup("/in", { "/in/a.md": "x" });
    broken.fs.readTextFile = async () => {
      throw new Error("read failed");
    };
    await expect(broken.service.importPromptTemplates()).rejects.toThrow("read failed");
    expect(broken.host.writes).toBe(0);
  });
});
