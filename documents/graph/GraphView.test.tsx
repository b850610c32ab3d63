// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { buildDoc, type Doc } from "../model/doc";
import type { GraphNode } from "../links/graph";

// The canvas library cannot draw in jsdom; the stand-in records what it was handed.
const drawn = vi.hoisted(() => ({ props: [] as Record<string, unknown>[] }));
vi.mock("react-force-graph-2d", async () => {
  const { forwardRef } = await vi.importActual<typeof import("react")>("react");
  return {
    default: forwardRef((props: Record<string, unknown>, _ref) => {
      drawn.props.push(props);
      return null;
    }),
  };
});

import { BIG_GRAPH, fitView, GraphView, paintNodesByColor } from "./GraphView";

beforeEach(() => {
  drawn.props = [];
});
afterEach(cleanup);

function doc(relpath: string, raw: string): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

const last = () => drawn.props[drawn.props.length - 1];
type Data = { nodes: GraphNode[]; links: unknown[] };

function setup(docs: Doc[]) {
  const handlers = { onOpenDoc: vi.fn(), onOpenPrompt: vi.fn(), onGenerateFlow: vi.fn(), onClose: vi.fn() };
  const prompts = [{ id: "c1", title: "Card", stage: "todo", order: 0, contextPaths: ["a.md"] }];
  const view = render(<GraphView docs={docs} prompts={prompts} {...handlers} />);
  const rerender = (next: Doc[]) => view.rerender(<GraphView docs={next} prompts={prompts} {...handlers} />);
  return { handlers, rerender };
}

describe("GraphView", () => {
  const a = doc("a.md", "to [[b]]\n");
  const b = doc("b.md", "back to [[a]]\n");

  it("counts nodes and links and opens what is clicked", () => {
    const { handlers } = setup([a, b]);
    expect(screen.getByText("2 docs · 1 prompts · 3 links")).toBeTruthy();
    const click = last().onNodeClick as (n: GraphNode) => void;
    click({ kind: "prompt", id: "prompt:c1", name: "Card", stage: "todo" });
    expect(handlers.onOpenPrompt).toHaveBeenCalledWith("c1");
    click({ kind: "doc", id: "b.md", name: "b", type: "notes" });
    expect(handlers.onOpenDoc).toHaveBeenCalledWith(b);
    expect(handlers.onClose).toHaveBeenCalledTimes(2);
    fireEvent.click(screen.getByText("Generate Flow doc"));
    expect(handlers.onGenerateFlow).toHaveBeenCalled();
  });

  it("shows a node's name in the tooltip as text, never as markup", () => {
    const name = "<img src=x onerror=alert(1)>";
    setup([doc(`${name}.md`, "")]);
    const label = (last().nodeLabel as (n: GraphNode) => string)((last().graphData as Data).nodes[0]);
    // The tooltip library sets a string label as inner markup.
    const tip = document.createElement("div");
    tip.innerHTML = label;
    expect(tip.textContent).toBe(name);
    expect(tip.querySelector("img")).toBeNull();
  });

  it("keeps its graph data across an autosave that changed only prose", () => {
    const { rerender } = setup([a, b]);
    const before = last().graphData;
    rerender([doc("a.md", "to [[b]]\nmore prose\n"), b]);
    expect(last().graphData).toBe(before);
    rerender([doc("a.md", "no links now\n"), b]);
    expect(last().graphData).not.toBe(before);
    expect((last().graphData as Data).links).toHaveLength(2);
  });

  it("draws a big workspace's nodes first and adds the links to the same nodes once worked out", async () => {
    const many = Array.from({ length: BIG_GRAPH + 1 }, (_, i) => doc(`n${i}.md`, `[[n${(i + 1) % (BIG_GRAPH + 1)}]]`));
    setup(many);
    const first = last().graphData as Data;
    expect(first.nodes).toHaveLength(BIG_GRAPH + 2);
    expect(first.links).toEqual([]);
    expect(screen.getByText(/· … links$/)).toBeTruthy();
    await screen.findByText(`${(BIG_GRAPH + 1).toLocaleString("en-US")} docs · 1 prompts · ${(BIG_GRAPH + 1).toLocaleString("en-US")} links`);
    const full = last().graphData as Data;
    expect(full.links).toHaveLength(BIG_GRAPH + 1);
    full.nodes.forEach((node, i) => expect(node).toBe(first.nodes[i]));
  });

  it("paints a big graph's dots one fill per colour, and its hover areas per node", () => {
    const calls: string[] = [];
    const ctx = {
      fillStyle: "",
      beginPath: () => calls.push("begin"),
      moveTo: () => undefined,
      arc: (x: number, y: number) => calls.push(`arc ${x},${y}`),
      fill() {
        calls.push(`fill ${this.fillStyle}`);
      },
    };
    const nodes = [{ c: "red", x: 1, y: 2 }, { c: "blue" }, { c: "red", x: 3, y: 4 }];
    paintNodesByColor(nodes, (n) => n.c, ctx);
    expect(calls).toEqual(["begin", "arc 1,2", "arc 3,4", "fill red", "begin", "arc 0,0", "fill blue"]);
  });

  it.each([
    ["in sight already", { x: [-100, 100], y: [-50, 50] }, { x: 0, y: 0, zoom: 2 }, null],
    ["off to one side: centred, never brought closer", { x: [400, 440], y: [0, 10] }, { x: 0, y: 0, zoom: 1 }, { x: 420, y: 5, zoom: 1 }],
    ["too wide: zoomed out to its width", { x: [-808, 864], y: [-100, 100] }, { x: 0, y: 0, zoom: 1 }, { x: 28, y: 0, zoom: 0.5 }],
    ["too tall at the first zoom", { x: [0, 10], y: [-590, 518] }, { x: 5, y: -36, zoom: 2 }, { x: 5, y: -36, zoom: 0.4 }],
  ] as const)("frames a laid-out graph: %s", (_name, bbox, now, view) => {
    const box = { x: [...bbox.x] as [number, number], y: [...bbox.y] as [number, number] };
    expect(fitView(box, { width: 872, height: 472 }, now, 36)).toEqual(view);
  });
});
