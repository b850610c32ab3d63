import { describe, expect, it } from "vitest";
import type { ReleaseTreeNode } from "../../rules/progress";
import { flattenMindmap, layoutMindmap, linkPath, mindmapNodeHeight } from "./mindmapLayout";

const node = (id: string, children: ReleaseTreeNode[] = [], over: Partial<ReleaseTreeNode> = {}): ReleaseTreeNode => ({
  id,
  type: children.length ? "feature" : "task",
  title: id,
  state: "todo",
  progress: { done: 0, total: 0 },
  children,
  ...over,
});

describe("mind map layout", () => {
  it.each([
    ["x".repeat(200), 2, 108],
    ["x".repeat(200), 0, 108],
    ["x".repeat(10), 2, 38],
    ["", 0, 38],
    ["x".repeat(40), 0, 54],
  ])("a %#th title in a 300 px column", (title, total, height) => {
    expect(mindmapNodeHeight({ title, progress: { done: 0, total } }, 300)).toBe(height);
  });

  it("clamps three levels on 1,000 px to 300 px columns", () => {
    const { root } = layoutMindmap(node("r", [node("f", [node("t")])], { type: "release" }), 1000);
    expect([root.x, root.children[0].x, root.children[0].children[0].x]).toEqual([12, 340, 668]);
    expect(root.w).toBe(300);
  });

  it.each([
    [400, (400 - 24 - 28) / 2],
    [200, 120],
  ])("two levels on %i px are %d px wide", (width, column) => {
    const { root } = layoutMindmap(node("r", [node("f")], { type: "release" }), width);
    expect(root.w).toBe(column);
  });

  it("stacks leaves 14 px apart and centres parents on their children", () => {
    const tree = node("r", [node("f", [node("a"), node("b"), node("c")]), node("g")], { type: "release" });
    const { root, height } = layoutMindmap(tree, 1000);
    const [f, g] = root.children;
    expect(f.children.map((t) => t.y)).toEqual([31, 83, 135]);
    expect(f.y).toBe(83);
    expect(g.y).toBe(187);
    expect(root.y).toBe((83 + 187) / 2);
    expect(height).toBe(187 + 19 + 12);
    expect(flattenMindmap(root).map(({ node: n, parent }) => `${parent?.id ?? "-"}>${n.id}`)).toEqual([
      "->r",
      "r>f",
      "f>a",
      "f>b",
      "f>c",
      "r>g",
    ]);
    expect(linkPath(root, f)).toBe(`M 312 ${root.y} C 326 ${root.y}, 326 83, 340 83`);
  });
});
