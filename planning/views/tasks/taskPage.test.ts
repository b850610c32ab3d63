import { describe, expect, it } from "vitest";
import { task } from "../../testing";
import { chooseFeature, matchDocs, stepPercent, stepTarget } from "./taskPage";

const steps = (done: number, total: number) =>
  task({ id: "t", todos: Array.from({ length: total }, (_, i) => ({ id: `s${i}`, text: "x", done: i < done })) });

describe("stepPercent", () => {
  it.each([
    [0, 0, null],
    [1, 3, 33],
    [2, 3, 67],
    [1, 8, 13],
    [3, 3, 100],
  ])("%i of %i → %s", (done, total, percent) => expect(stepPercent(steps(done, total))).toBe(percent));
});

describe("stepTarget", () => {
  it.each([
    ["copy", "claude-cli"],
    ["claude-terminal", "claude-cli"],
    ["api", "api"],
    ["ollama", "ollama"],
  ])("%s → %s", (from, to) => expect(stepTarget(from)).toBe(to));
});

describe("chooseFeature", () => {
  it("drops the release with a feature and keeps the current one without", () => {
    const withFeature = chooseFeature(task({ id: "t", releaseId: "r" }), "f");
    expect(withFeature).toMatchObject({ featureId: "f" });
    expect(withFeature).not.toHaveProperty("releaseId");
    const none = chooseFeature(withFeature, "");
    expect(none).not.toHaveProperty("featureId");
    expect(none).not.toHaveProperty("releaseId");
    expect(chooseFeature(task({ id: "u", featureId: "f", releaseId: "r" }), "")).toMatchObject({ releaseId: "r" });
  });
});

describe("matchDocs", () => {
  const docs = [
    { relpath: "plans/Alpha.md", title: "", name: "Alpha.md" },
    { relpath: "notes/b.md", title: "Beta plan", name: "b.md" },
  ] as unknown as Parameters<typeof matchDocs>[0]; // only the fields the match reads
  it.each([
    ["  ", 2],
    ["ALPHA", 1],
    ["plan", 2],
    ["zzz", 0],
  ])("%j matches %i", (query, count) => expect(matchDocs(docs, query)).toHaveLength(count));
});
