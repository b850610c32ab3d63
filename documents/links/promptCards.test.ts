import { describe, expect, it } from "vitest";
import { promptCardRefs } from "./promptCards";

const full = { id: "p1", title: "Plan", stage: "todo", order: 3, contextPaths: ["a.md"] };

describe("prompt cards as graph and map records", () => {
  it.each([
    ["a whole card", full, { id: "p1", title: "Plan", stage: "todo", order: 3, contextPaths: ["a.md"] }],
    ["a card of only an id", { id: "p2" }, { id: "p2", title: "", stage: "idea", order: 0, contextPaths: [] }],
    [
      "fields of the wrong kind",
      { id: "p3", title: 7, stage: null, order: Number.NaN, contextPaths: ["a.md", 4, null, "b.md"] },
      { id: "p3", title: "", stage: "idea", order: 0, contextPaths: ["a.md", "b.md"] },
    ],
    ["an endless order", { id: "p4", order: Number.POSITIVE_INFINITY }, { id: "p4", title: "", stage: "idea", order: 0, contextPaths: [] }],
  ])("reads %s", (_what, card, ref) => {
    expect(promptCardRefs([card])).toEqual([ref]);
  });

  it("leaves out cards without a text id and keeps the others in order", () => {
    const cards = [{ title: "no id" }, full, { id: 5, title: "number id" }, { id: "p9" }];
    expect(promptCardRefs(cards).map((c) => c.id)).toEqual(["p1", "p9"]);
  });
});
