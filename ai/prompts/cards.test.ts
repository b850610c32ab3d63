import { describe, expect, it } from "vitest";
import {
  fillPromptVariables,
  movePromptCard,
  nextPromptOrder,
  normalizeLoadedCard,
  permissionModeAllowsEdits,
  promptVariables,
  type PromptCard,
} from "./cards";

describe("prompt variables", () => {
  const text = "{{ a }} {{b}} {{a}} {{ c-d_1 }} {{ x y }}";

  it("lists each name once in order of first appearance, ignoring malformed markers", () => {
    expect(promptVariables(text)).toEqual(["a", "b", "c-d_1"]);
  });

  it("fills every occurrence of a known name (an empty value too) and leaves the rest as written", () => {
    expect(fillPromptVariables(text, { a: "1" })).toBe("1 {{b}} 1 {{ c-d_1 }} {{ x y }}");
    expect(fillPromptVariables("[{{ b }}]", { b: "" })).toBe("[]");
    // Names that are members of every object are not values.
    expect(fillPromptVariables("{{constructor}}", {})).toBe("{{constructor}}");
  });
});

it.each([
  ["plan", true],
  ["default", true],
  ["acceptEdits", true],
  ["bypassPermissions", true],
  ["", false],
  ["dontAsk", false],
])("permissionModeAllowsEdits(%j) is %s", (mode, allows) => {
  expect(permissionModeAllowsEdits(mode)).toBe(allows);
});

const card = (id: string, stage: string, order: number, productId = "p1") => ({ id, stage, order, productId });

describe("board order", () => {
  it("nextPromptOrder counts every product's cards", () => {
    expect(nextPromptOrder([])).toBe(0);
    expect(nextPromptOrder([card("a", "todo", 0), card("b", "done", 7, "p2"), card("c", "idea", 3)])).toBe(8);
  });

  it("moves a card last when the card to stand before is elsewhere, renumbering across stages", () => {
    const cards = [card("d1", "done", 5), card("i1", "idea", 9), card("t1", "todo", 2), card("t2", "todo", 1), card("x", "archived", 42)];
    const moved = movePromptCard(cards, "i1", "done", "t1");
    expect(moved.map((c) => [c.id, c.stage, c.order])).toEqual([
      ["d1", "done", 2],
      ["i1", "done", 3],
      ["t1", "todo", 1],
      ["t2", "todo", 0],
      ["x", "archived", 42],
    ]);
  });

  it("inserts before a card of the target stage, and leaves an unknown id alone", () => {
    const cards = [card("a", "todo", 0), card("b", "todo", 1), card("c", "idea", 0)];
    expect(movePromptCard(cards, "c", "todo", "b").map((c) => `${c.id}${c.order}`)).toEqual(["a0", "b2", "c1"]);
    expect(movePromptCard(cards, "nope", "done")).toEqual(cards);
  });
});

describe("loaded cards", () => {
  const base = { id: "c", title: "", kind: "custom", body: "", variables: {}, contextPaths: [], target: "copy", order: 0, createdAt: 0 };
  it.each([
    [{ status: "done" }, "done"],
    [{ status: "open" }, "todo"],
    [{}, "todo"],
    [{ stage: "idea", status: "done" }, "idea"],
    [{ stage: "someday" }, "someday"],
  ])("%j loads with stage %s and never running", (fields, stage) => {
    const loaded = normalizeLoadedCard({ ...base, running: true, ...fields } as PromptCard);
    expect(loaded.stage).toBe(stage);
    expect(loaded.running).toBe(false);
  });
});
