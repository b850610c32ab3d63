import { describe, expect, it } from "vitest";
import type { LibraryFile, PromptTemplate } from "../library/types";
import type { PromptCard } from "../prompts/cards";
import {
  applyTemplate,
  assistRequestFor,
  buildSavedCard,
  draftFromCard,
  filledText,
  savedTitle,
  targetChoices,
  type CardDraft,
} from "./cardDraft";

const draft = (patch: Partial<CardDraft> = {}): CardDraft => ({ ...draftFromCard(null, "copy"), ...patch });
const ctx = { cards: [{ order: 4 }, { order: 9 }] as PromptCard[], activeProductId: "p1", now: 1000 };

describe("saved body and title", () => {
  it.each([
    ["Fix {{area}} in {{file}}", { area: "auth" }, "Fix auth in {{file}}"],
    ["  {{ area }} then {{file}}", { area: "x", file: "" }, "x then"],
    ["{{a}}{{a}}", { a: "1" }, "11"],
  ])("%j filled with %j", (instruction, values, expected) => {
    expect(filledText({ instruction, values })).toBe(expected);
  });

  it.each([
    ["  Own  ", "body", "Own"],
    ["", "first line\nsecond", "first line"],
    ["", "x".repeat(80), "x".repeat(60)],
    ["", "😀".repeat(61), "😀".repeat(60)],
    ["", "", ""],
  ])("title %j over body %j", (title, body, expected) => {
    expect(savedTitle(title, body)).toBe(expected);
  });
});

describe("buildSavedCard", () => {
  it("a new card gets the creation fields and leaves empty optionals out", () => {
    const card = buildSavedCard(draft({ title: "T", category: "  ", model: " ", attachedFiles: [] }), "id1", undefined, ctx);
    expect(card).toEqual({
      id: "id1",
      productId: "p1",
      title: "T",
      kind: "feature",
      stage: "todo",
      body: "",
      variables: {},
      contextPaths: [],
      target: "copy",
      running: false,
      order: 10,
      createdAt: 1000,
    });
  });

  it("keeps the stored card's run results, links and creation fields over the editor's own", () => {
    const stored: PromptCard = {
      ...buildSavedCard(draft({ title: "old", category: "Old", model: "opus" }), "id1", undefined, ctx),
      productId: "p0",
      order: 2,
      createdAt: 5,
      running: true,
      output: "out",
      error: "err",
      startedAt: 7,
      taskId: "t",
      todoId: "s",
    };
    const card = buildSavedCard(
      draft({ title: "", instruction: "Do {{x}}", values: { x: "it", gone: "kept" }, model: " sonnet ", permissionMode: "plan" }),
      "id1",
      stored,
      { ...ctx, activeProductId: "other" },
    );
    expect(card).toMatchObject({ productId: "p0", order: 2, createdAt: 5, running: true, output: "out", error: "err", startedAt: 7, taskId: "t", todoId: "s" });
    expect(card).toMatchObject({ title: "Do it", body: "Do it", variables: { x: "it", gone: "kept" }, model: "sonnet", permissionMode: "plan" });
    expect(card).not.toHaveProperty("category");
  });

  it("leaves the product out when there is no active product", () => {
    expect(buildSavedCard(draft({ title: "T" }), "id", undefined, { ...ctx, activeProductId: null })).not.toHaveProperty("productId");
  });
});

describe("applyTemplate", () => {
  const files: LibraryFile[] = [
    { id: "f1", name: "style.md", content: "S" },
    { id: "f2", name: "api.md", content: "A" },
  ];
  const template: PromptTemplate = {
    id: "t1",
    name: "Review",
    description: "",
    category: "Quality",
    kind: "refactor",
    body: "Review {{area}}",
    variables: [{ name: "area", label: "Area", default: "all" }],
    fileIds: ["f1", "f2", "missing"],
    builtin: true,
  };

  it.each([
    ["an empty card takes name and category", draft(), { title: "Review", category: "Quality" }],
    ["a titled, categorised card keeps both", draft({ title: "Mine", category: "Ops" }), { title: "Mine", category: "Ops" }],
  ])("%s", (_label, start, kept) => {
    const next = applyTemplate({ ...start, instruction: "old", values: { area: "x" } }, "t1", [template], files);
    expect(next).toMatchObject({ ...kept, templateId: "t1", instruction: "Review {{area}}", kind: "refactor", values: { area: "x" } });
  });

  it("attaches the named files once, skipping names already attached", () => {
    const next = applyTemplate(draft({ attachedFiles: [{ name: "style.md", content: "mine" }] }), "t1", [template], files);
    expect(next.attachedFiles).toEqual([
      { name: "style.md", content: "mine" },
      { name: "api.md", content: "A" },
    ]);
  });

  it("the empty choice only clears the template", () => {
    const start = draft({ templateId: "t1", instruction: "keep" });
    expect(applyTemplate(start, "", [template], files)).toEqual({ ...start, templateId: "" });
  });
});

describe("assist requests", () => {
  it.each([
    ["generate", { title: " T ", instruction: "I" }, undefined, { action: "generate", text: "", instruction: "T", mode: "prompt" }],
    ["generate", { title: "", instruction: " I " }, undefined, { action: "generate", text: "", instruction: "I", mode: "prompt" }],
    ["generate", { title: "", instruction: "" }, undefined, { action: "generate", text: "", mode: "prompt" }],
    ["custom", { instruction: " {{a}} " }, "be brief", { action: "custom", text: " {{a}} ", instruction: "be brief", mode: "prompt" }],
    ["shorten", { instruction: " {{a}} " }, undefined, { action: "shorten", text: " {{a}} ", mode: "prompt" }],
  ] as const)("%s from %j", (action, patch, custom, expected) => {
    expect(assistRequestFor(action, draft(patch), custom)).toEqual(expected);
  });
});

describe("targetChoices", () => {
  const senders = [
    { id: "copy", label: "Copy" },
    { id: "api", label: "API" },
    { id: "gemini", label: "Gemini" },
  ];
  const on = (id: string) => id !== "api" && id !== "gemini";
  it.each([
    ["api", ["copy:Copy", "api:API (off)"]],
    ["copy", ["copy:Copy"]],
    ["ollama", ["copy:Copy", "ollama:ollama"]],
  ])("current %s", (current, expected) => {
    expect(targetChoices(senders, on, current).map((c) => `${c.value}:${c.label}`)).toEqual(expected);
  });
});
