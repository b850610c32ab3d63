// The link-graph modal: documents and prompt cards on a force-directed canvas.
import { useEffect, useMemo, useRef, useState } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import ForceGraph2D, { type ForceGraphMethods } from "react-force-graph-2d";
import { docTypeColors, docTypeOrder, type Doc, type DocType } from "../model/doc";
import {
  graphContentKey,
  graphNodes,
  linkGraphWithPrompts,
  linkGraphWithPromptsInSlices,
  PROMPT_NODE_PREFIX,
  type GraphLink,
  type GraphNode,
  type LinkGraph,
  type PromptCardRef,
} from "../links/graph";
import { placeLabels } from "./labels";
import { formatCount, Icon, openListedDoc, useEscapeKey } from "./viewKit";

interface Palette {
  types: Record<DocType, string>;
  prompt: string;
  label: string;
}

function cssVar(style: CSSStyleDeclaration | null, name: string, fallback: string): string {
  return style?.getPropertyValue(name).trim() || fallback;
}

function readPalette(): Palette {
  const style = typeof document === "undefined" ? null : getComputedStyle(document.documentElement);
  const types = {} as Record<DocType, string>;
  for (const type of docTypeOrder) types[type] = cssVar(style, docTypeColors[type].variable, "#888");
  return { types, prompt: cssVar(style, "--composer", "#6366f1"), label: cssVar(style, "--fg-1", "#ddd") };
}

/**
 * The tooltip library puts a text label into the page as markup; escaping makes
 * a file named like a tag show as its name instead of becoming one.
 */
export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const DEFAULT_SIZE = { width: 800, height: 560 };
// The library's radius for relative size 5 and no node value.
const NODE_RADIUS = 5;

/** Every node as a dot, one path and one fill per colour. */
export function paintNodesByColor<N extends object>(
  nodes: readonly N[],
  colorOf: (node: N) => string,
  ctx: Pick<CanvasRenderingContext2D, "beginPath" | "moveTo" | "arc" | "fill" | "fillStyle">,
): void {
  const byColor = new Map<string, N[]>();
  for (const node of nodes) {
    const color = colorOf(node);
    const list = byColor.get(color);
    if (list) list.push(node);
    else byColor.set(color, [node]);
  }
  for (const [color, list] of byColor) {
    ctx.beginPath();
    // The layout writes each node's place onto it.
    for (const { x = 0, y = 0 } of list as { x?: number; y?: number }[]) {
      ctx.moveTo(x + NODE_RADIUS, y);
      ctx.arc(x, y, NODE_RADIUS, 0, 2 * Math.PI);
    }
    ctx.fillStyle = color;
    ctx.fill();
  }
}
// Past this many nodes the layout settles in fewer steps, names are drawn only when zoomed
// in (thousands of labels on every frame of a running layout would hold the page), and the
// links are worked out in slices after the nodes are drawn.
export const BIG_GRAPH = 1500;
const BIG_GRAPH_TICKS = 80;
const LABEL_ZOOM = 2.5;
const LABEL_PX = 11;
// A small graph is laid out before its first frame (a few milliseconds), so it opens spread out
// instead of bursting from one point, and looks the same whenever it is seen.
const SMALL_GRAPH = 300;
const SMALL_GRAPH_WARMUP_TICKS = 120;
/** Room kept around a fitted graph for the names under the dots and the legend. */
const FIT_PADDING = 72;

/**
 * The view that shows every node of a laid-out graph, from the view it has now: null when all
 * of it is in sight already, else its centre and the zoom that fits it (never closer than now).
 */
export function fitView(
  bbox: { x: [number, number]; y: [number, number] },
  size: { width: number; height: number },
  now: { x: number; y: number; zoom: number },
  padding = FIT_PADDING,
): { x: number; y: number; zoom: number } | null {
  const [x0, x1] = bbox.x;
  const [y0, y1] = bbox.y;
  const halfWidth = (size.width / 2 - padding) / now.zoom;
  const halfHeight = (size.height / 2 - padding) / now.zoom;
  if (x0 >= now.x - halfWidth && x1 <= now.x + halfWidth && y0 >= now.y - halfHeight && y1 <= now.y + halfHeight) return null;
  const fit = Math.min(size.width / (x1 - x0 + 2 * padding), size.height / (y1 - y0 + 2 * padding));
  return { x: (x0 + x1) / 2, y: (y0 + y1) / 2, zoom: Math.min(fit, now.zoom) };
}

export function GraphView(props: {
  docs: readonly Doc[];
  prompts: readonly PromptCardRef[];
  onOpenDoc: (doc: Doc) => void;
  onOpenPrompt: (cardId: string) => void;
  onGenerateFlow: () => void;
  onClose: () => void;
}) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const { docs, prompts, onClose } = props;
  useEscapeKey(onClose);
  const [palette] = useState(readPalette);
  const [size, setSize] = useState(DEFAULT_SIZE);
  const canvasRef = useRef<HTMLDivElement>(null);
  const graphRef = useRef<ForceGraphMethods<GraphNode, GraphLink>>();
  const fitted = useRef(false);

  // Keyed on what the graph shows, so an autosave that changed only prose keeps
  // the same data and the layout does not start over.
  const contentKey = graphContentKey(docs, prompts);
  const big = docs.length + prompts.length > BIG_GRAPH;
  const direct = useMemo(() => (big ? null : linkGraphWithPrompts(docs, prompts)), [contentKey, big]);
  const [sliced, setSliced] = useState<{ key: string; graph: LinkGraph } | null>(null);
  useEffect(() => {
    if (!big) return undefined;
    let stopped = false;
    void linkGraphWithPromptsInSlices(docs, prompts, nextTurn, () => stopped).then((graph) => {
      if (graph) setSliced({ key: contentKey, graph });
    });
    return () => {
      stopped = true;
    };
    // Keyed on what the graph shows, as `direct` is.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [contentKey, big]);
  const graph = direct ?? (sliced?.key === contentKey ? sliced.graph : null);
  // The library moves and annotates the objects it is given, so it gets copies; the node
  // copies stay when the links come in, so the layout goes on from where the nodes are.
  const nodes = useMemo(() => graphNodes(docs, prompts).map((n) => ({ ...n })), [contentKey]);
  const data = useMemo(() => ({ nodes, links: graph ? graph.links.map((l) => ({ ...l })) : [] }), [nodes, graph]);
  // A big graph's hover and clicks are found by painting every node and link again on a
  // hidden canvas each frame; that waits until the layout stops moving them.
  const [settled, setSettled] = useState(false);
  useEffect(() => {
    setSettled(false);
    fitted.current = false;
  }, [data]);
  const small = nodes.length <= SMALL_GRAPH;
  // Once, on the first frame of a laid-out small graph: show all of it.
  const fitOnce = () => {
    const fg = graphRef.current;
    if (fitted.current || !fg || nodes.length === 0 || size === DEFAULT_SIZE) return;
    fitted.current = true;
    const view = fitView(fg.getGraphBbox(), size, { ...fg.centerAt(), zoom: fg.zoom() });
    if (view) {
      fg.zoom(view.zoom);
      fg.centerAt(view.x, view.y);
    }
  };
  const counts = useMemo(() => {
    const promptNodes = nodes.filter((n) => n.kind === "prompt").length;
    return { docs: nodes.length - promptNodes, prompts: promptNodes, links: graph ? graph.links.length : null };
  }, [nodes, graph]);

  useEffect(() => {
    const el = canvasRef.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      const { width, height } = entry.contentRect;
      if (width > 0 && height > 0) setSize({ width, height });
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const colorOf = (node: GraphNode) => (node.kind === "prompt" ? palette.prompt : palette.types[node.type]);
  const labelFont = (scale: number) => `${LABEL_PX / scale}px ui-sans-serif, system-ui, sans-serif`;
  const drawLabel = (node: GraphNode & { x?: number; y?: number }, ctx: CanvasRenderingContext2D, scale: number) => {
    ctx.font = labelFont(scale);
    ctx.textAlign = "center";
    ctx.textBaseline = "top";
    ctx.fillStyle = palette.label;
    ctx.fillText(node.name, node.x ?? 0, (node.y ?? 0) + 7);
  };
  // Names keep the same size on screen at every zoom: widths are measured once at that size.
  const widths = useRef(new Map<string, number>());
  const drawPlacedLabels = (ctx: CanvasRenderingContext2D, scale: number) => {
    ctx.font = `${LABEL_PX}px ui-sans-serif, system-ui, sans-serif`;
    const points = data.nodes.map((node: GraphNode & { x?: number; y?: number }) => {
      let width = widths.current.get(node.name);
      if (width === undefined) widths.current.set(node.name, (width = ctx.measureText(node.name).width));
      return { x: node.x ?? 0, y: node.y ?? 0, width: width / scale };
    });
    const spots = placeLabels(points, { height: (LABEL_PX * 1.2) / scale, radius: NODE_RADIUS, gap: 2 });
    ctx.font = labelFont(scale);
    ctx.fillStyle = palette.label;
    spots.forEach((spot, i) => {
      if (!spot) return;
      ctx.textAlign = spot.align;
      ctx.textBaseline = spot.baseline;
      ctx.fillText(data.nodes[i].name, spot.x, spot.y);
    });
  };

  const openNode = (node: GraphNode) => {
    if (node.kind === "prompt") {
      onClose();
      props.onOpenPrompt(node.id.slice(PROMPT_NODE_PREFIX.length));
      return;
    }
    openListedDoc(docs, node.id, props.onOpenDoc, onClose);
  };

  return (
    <div className="scrim center" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={modal} className="graph-modal" role="dialog" aria-label="Flow">
        <div className="graph-head">
          <Icon name="network" size={18} />
          <h2>Flow</h2>
          <span className="muted">
            {formatCount(counts.docs)} docs · {formatCount(counts.prompts)} prompts · {counts.links === null ? "…" : formatCount(counts.links)} links
          </span>
          <button type="button" className="btn btn-ghost" title="Write Flow.md to the workspace" onClick={props.onGenerateFlow}>
            Generate Flow doc
          </button>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        <div className="graph-canvas" ref={canvasRef}>
          <ForceGraph2D<GraphNode, GraphLink>
            ref={graphRef}
            graphData={data}
            width={size.width}
            height={size.height}
            backgroundColor="rgba(0,0,0,0)"
            nodeRelSize={5}
            {...(big ? { cooldownTicks: BIG_GRAPH_TICKS, warmupTicks: 0, enablePointerInteraction: settled, onEngineStop: () => setSettled(true) } : {})}
            {...(small ? { warmupTicks: SMALL_GRAPH_WARMUP_TICKS, onEngineTick: fitOnce } : {})}
            linkColor={() => "rgba(128,128,128,0.35)"}
            linkWidth={1}
            nodeLabel={(node) => escapeHtml(node.name)}
            nodeColor={colorOf}
            {...(big
              ? {
                  // Nodes of one colour in one path: a fill per node costs the page more than the layout.
                  nodeCanvasObjectMode: () => "replace" as const,
                  nodeCanvasObject: () => undefined,
                  nodePointerAreaPaint: (node: GraphNode, color: string, ctx: CanvasRenderingContext2D) => paintNodesByColor([node], () => color, ctx),
                  onRenderFramePost: (ctx: CanvasRenderingContext2D, scale: number) => {
                    paintNodesByColor(data.nodes, colorOf, ctx);
                    if (scale >= LABEL_ZOOM) for (const node of data.nodes) drawLabel(node, ctx, scale);
                  },
                }
              : { onRenderFramePost: drawPlacedLabels })}
            onNodeClick={(node) => openNode(node)}
          />
        </div>
        <div className="graph-legend">
          {docTypeOrder.map((type) => (
            <span key={type} className="lg">
              <Swatch color={palette.types[type]} />
              {type}
            </span>
          ))}
          <span className="lg">
            <Swatch color={palette.prompt} />
            prompt
          </span>
        </div>
      </div>
    </div>
  );
}

function Swatch(props: { color: string }) {
  return <span style={{ display: "inline-block", width: 10, height: 10, borderRadius: 3, background: props.color }} />;
}
