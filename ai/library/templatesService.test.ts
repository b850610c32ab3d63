import { describe, expect, it } from "vitest";
import { cardFromTemplate } from "./cardFromTemplate";
import { corePromptTemplates } from "./coreTemplates";
import { createTemplatesFileStore, UNREADABLE_TEMPLATES } from "./templatesFile";
import { createTemplatesService, type TemplatesServiceDeps } from "./templatesService";
import { fakeDialog, fakeFs, fakeTemplatesHost } from "./testing/fakes";
import type { PromptTemplate } from "./types";

const skill = (id: string, category = "Skills"): PromptTemplate => ({
  id,
  name: id,
  description: "",
  kind: "custom",
  category,
  body: "b",
  variables: [],
  builtin: true,
});
const user = (id: string, extra: Partial<PromptTemplate> = {}): PromptTemplate => ({
  id,
  name: id,
  description: "",
  kind: "custom",
  body: "b",
  variables: [],
  builtin: false,
  ...extra,
});

function setup(text: string | null = null, more: Partial<TemplatesServiceDeps> = {}) {
  const host = fakeTemplatesHost(text);
  let n = 0;
  const service = createTemplatesService({
    file: createTemplatesFileStore(host),
    fs: fakeFs(),
    dialog: fakeDialog(null),
    extraPromptBuiltins: [skill("cc:a"), skill("cc:b", "Agent prompts")],
    newId: () => `id-${++n}`,
    ...more,
  });
  const stored = () => JSON.parse(host.text ?? "{}");
  const ids = async () => (await service.listPromptTemplates()).map((t) => t.id);
  return { host, service, stored, ids };
}

describe("reading the templates file", () => {
  it.each([
    ["missing", null],
    ["empty", ""],
    ["not JSON", "{oops"],
    ["null", "null"],
    ["an array", "[1]"],
    ["a wrong-typed key", '{"prompts": {"x": 1}}'],
  ])("a %s file lists only the built-ins", async (_case, text) => {
    const { service, ids } = setup(text);
    expect(await ids()).toEqual(["feature", "fix", "refactor", "test", "explain", "cc:a", "cc:b"]);
    expect(await service.listLibraryFiles()).toEqual([]);
  });

  it("a host read error lists as empty", async () => {
    const { host, ids } = setup();
    host.failRead = "denied";
    expect(await ids()).toHaveLength(7);
  });

  it.each([["not JSON", "{oops"], ["an array", "[1]"], ["a wrong-typed key", '{"files": 3}']])(
    "a change over a %s file is refused and the text is kept",
    async (_case, text) => {
      const { host, service } = setup(text);
      await expect(service.savePromptTemplate(user("u1"))).rejects.toThrow(UNREADABLE_TEMPLATES);
      expect(host.text).toBe(text);
    },
  );

  it("writes the five keys in order, indented, dropping unknown keys", async () => {
    const { host, service } = setup('{"extra": 1, "categoryOverrides": {"Skills": "S"}, "files": []}');
    await service.saveLibraryFile({ id: "f1", name: "n", content: "c" });
    expect(Object.keys(JSON.parse(host.text!))).toEqual(["prompts", "docs", "files", "hiddenPromptIds", "categoryOverrides"]);
    expect(host.text).toContain('\n  "prompts": []');
    expect(host.text!.endsWith("}")).toBe(true);
  });

  it("passes a failed write on with the host's text and changes nothing", async () => {
    const { host, service, ids } = setup();
    host.failWrite = "disk full";
    await expect(service.savePromptTemplate(user("u1"))).rejects.toThrow("disk full");
    expect(await ids()).not.toContain("u1");
  });
});

describe("prompt templates", () => {
  it("lists built-ins as built-in and stored rows as the user's, dropping stale built-in rows on save", async () => {
    const { service, stored } = setup(JSON.stringify({ prompts: [user("old", { builtin: true })] }));
    expect((await service.listPromptTemplates()).find((t) => t.id === "old")?.builtin).toBe(false);
    await service.savePromptTemplate(user("u1", { builtin: true }));
    expect(stored().prompts).toEqual([user("u1")]);
  });

  it("saving an existing id replaces it in place", async () => {
    const { service, stored } = setup(JSON.stringify({ prompts: [user("a"), user("b")] }));
    await service.savePromptTemplate(user("a", { name: "A2" }));
    expect(stored().prompts.map((p: PromptTemplate) => p.name)).toEqual(["A2", "b"]);
  });

  it("deleting a built-in hides it once; restore brings every one back and keeps overrides", async () => {
    const { host, service, stored, ids } = setup(JSON.stringify({ categoryOverrides: { Skills: "S" } }));
    expect(await service.restoreHiddenPrompts()).toBe(false);
    expect(host.writes).toBe(0);
    await service.deletePromptTemplate("explain");
    await service.deletePromptTemplate("explain");
    await service.deletePromptTemplate("cc:a");
    expect(stored().hiddenPromptIds).toEqual(["explain", "cc:a"]);
    expect(await ids()).not.toContain("explain");
    expect(await service.restoreHiddenPrompts()).toBe(true);
    expect(await ids()).toHaveLength(7);
    expect(stored().categoryOverrides).toEqual({ Skills: "S" });
  });

  it("deleting a user template removes it for good", async () => {
    const { service, stored } = setup(JSON.stringify({ prompts: [user("u1"), user("u2")] }));
    await service.deletePromptTemplate("u1");
    expect(stored()).toMatchObject({ prompts: [user("u2")], hiddenPromptIds: [] });
  });

  it("renames and deletes categories across built-ins and user rows", async () => {
    const { service, stored } = setup(JSON.stringify({ prompts: [user("u1", { category: " Skills " }), user("u2", { category: "Agent prompts" })] }));
    const categoryOf = async (id: string) => (await service.listPromptTemplates()).find((t) => t.id === id)?.category;

    await service.renamePromptCategory("Skills", "N");
    expect(stored().categoryOverrides).toEqual({ Skills: "N" });
    expect([await categoryOf("cc:a"), await categoryOf("u1")]).toEqual(["N", "N"]);

    // Merging onto an existing name, then moving the merged group together.
    await service.renamePromptCategory("Agent prompts", "N");
    await service.renamePromptCategory("N", "M");
    expect(await Promise.all(["cc:a", "cc:b", "u1", "u2"].map(categoryOf))).toEqual(["M", "M", "M", "M"]);

    await service.deletePromptCategory("M");
    expect(stored().categoryOverrides).toEqual({ Skills: "", "Agent prompts": "" });
    expect(await Promise.all(["cc:a", "u1"].map(categoryOf))).toEqual([undefined, undefined]);
    expect("category" in stored().prompts[0]).toBe(false);
  });

  it("overlapping changes in one window all land", async () => {
    const { service, stored } = setup();
    await Promise.all([service.savePromptTemplate(user("a")), service.savePromptTemplate(user("b")), service.deletePromptTemplate("fix")]);
    expect(stored()).toMatchObject({ prompts: [user("a"), user("b")], hiddenPromptIds: ["fix"] });
  });
});

describe("library files and document templates", () => {
  it("upserts files in place, appends new ones and deletes by id without touching fileIds", async () => {
    const { service, stored } = setup(JSON.stringify({ prompts: [user("u", { fileIds: ["f1"] })] }));
    await service.saveLibraryFile({ id: "f1", name: "one", content: "1" });
    await service.saveLibraryFile({ id: "f2", name: "two", content: "2" });
    await service.saveLibraryFile({ id: "f1", name: "ONE", content: "1" });
    expect((await service.listLibraryFiles()).map((f) => f.name)).toEqual(["ONE", "two"]);
    await service.deleteLibraryFile("f1");
    expect(stored().files.map((f: { id: string }) => f.id)).toEqual(["f2"]);
    expect(stored().prompts[0].fileIds).toEqual(["f1"]);
  });

  it("lists the built-in document templates first and stores only user rows", async () => {
    const builtinDoc = { id: "note", name: "Note", builtin: false };
    const { service, stored } = setup(null, { docTemplateBuiltins: () => [builtinDoc] });
    await service.saveDocTemplate({ id: "d1", name: "Mine", builtin: true });
    expect((await service.listDocTemplates()).map((d) => [d.id, d.builtin])).toEqual([["note", true], ["d1", false]]);
    await service.deleteDocTemplate("d1");
    expect(stored().docs).toEqual([]);
  });
});

describe("cardFromTemplate", () => {
  const options = { id: "c1", productId: "p1", target: "claude-cli", order: 4, createdAt: 9 };

  it("fills defaults as empty text and copies nothing that is not there", () => {
    const refactor = corePromptTemplates.find((t) => t.id === "refactor")!;
    expect(cardFromTemplate(refactor, [], options)).toEqual({
      ...options,
      title: "Refactor",
      kind: "refactor",
      templateId: "refactor",
      body: refactor.body,
      variables: { target: "", goal: "improve readability" },
      contextPaths: [],
      stage: "todo",
    });
  });

  it("copies the attached files that still exist, in the template's order", () => {
    const t = user("u", { category: "Sec", fileIds: ["f2", "gone", "f1"] });
    const files = [
      { id: "f1", name: "a", content: "A" },
      { id: "f2", name: "b", content: "B" },
    ];
    const card = cardFromTemplate(t, files, options);
    expect(card.attachedFiles).toEqual([{ name: "b", content: "B" }, { name: "a", content: "A" }]);
    expect(card.category).toBe("Sec");
    files[0].content = "changed";
    expect(card.attachedFiles![1].content).toBe("A");
  });
});
