// The left-to-right layout of the release mind map: one column per tree level, leaves stacked
// from the top, each parent level with the middle of its children.
import type { ReleaseTreeNode } from "../../rules/progress";

export const MINDMAP = {
  columnGap: 28,
  minColumn: 120,
  maxColumn: 300,
  leafGap: 14,
  margin: 12,
  lineHeight: 18,
  padX: 10,
  padY: 9,
  minHeight: 38,
  dot: 16,
  dotGap: 7,
  charWidth: 7.4,
  badge: 44,
  maxLines: 5,
} as const;

export interface LaidOutNode extends Omit<ReleaseTreeNode, "children"> {
  children: LaidOutNode[];
  depth: number;
  x: number;
  w: number;
  /** Vertical centre. */
  y: number;
  h: number;
}

export interface MindmapLayout {
  root: LaidOutNode;
  width: number;
  height: number;
}

/** The estimated height of a node in a column of the width; titles wider than the estimate overflow. */
export function mindmapNodeHeight(node: Pick<ReleaseTreeNode, "title" | "progress">, columnWidth: number): number {
  const m = MINDMAP;
  const badge = node.progress.total > 0 ? m.badge : 0;
  const textWidth = Math.max(24, columnWidth - 2 * m.padX - m.dot - m.dotGap - badge);
  const perLine = Math.max(1, Math.floor(textWidth / m.charWidth));
  const title = node.title === "" ? "Untitled" : node.title;
  const lines = Math.min(m.maxLines, Math.max(1, Math.ceil(title.length / perLine)));
  return Math.max(m.minHeight, lines * m.lineHeight + 2 * m.padY);
}

function treeDepth(node: ReleaseTreeNode): number {
  return node.children.length === 0 ? 0 : 1 + Math.max(...node.children.map(treeDepth));
}

export function layoutMindmap(tree: ReleaseTreeNode, width: number): MindmapLayout {
  const m = MINDMAP;
  const levels = treeDepth(tree) + 1;
  const raw = (width - 2 * m.margin - m.columnGap * (levels - 1)) / levels;
  const column = Math.min(m.maxColumn, Math.max(m.minColumn, raw));
  let cursor: number = m.margin;
  let bottom: number = m.margin;

  const place = (node: ReleaseTreeNode, depth: number): LaidOutNode => {
    const children = node.children.map((child) => place(child, depth + 1));
    const h = mindmapNodeHeight(node, column);
    let y: number;
    if (children.length === 0) {
      y = cursor + h / 2;
      cursor += h + m.leafGap;
    } else {
      y = (children[0].y + children[children.length - 1].y) / 2;
    }
    bottom = Math.max(bottom, y + h / 2);
    return { ...node, children, depth, x: m.margin + depth * (column + m.columnGap), w: column, y, h };
  };

  const root = place(tree, 0);
  return { root, width, height: bottom + m.margin };
}

/** Every node with its parent, a node before its children. */
export function flattenMindmap(root: LaidOutNode): Array<{ node: LaidOutNode; parent: LaidOutNode | null }> {
  const out: Array<{ node: LaidOutNode; parent: LaidOutNode | null }> = [];
  const visit = (node: LaidOutNode, parent: LaidOutNode | null) => {
    out.push({ node, parent });
    node.children.forEach((child) => visit(child, node));
  };
  visit(root, null);
  return out;
}

/** A cubic curve from the parent's right edge to the child's left edge, bending halfway. */
export function linkPath(parent: LaidOutNode, node: LaidOutNode): string {
  const x1 = parent.x + parent.w;
  const y1 = parent.y;
  const x2 = node.x;
  const y2 = node.y;
  const mx = (x1 + x2) / 2;
  return `M ${x1} ${y1} C ${mx} ${y1}, ${mx} ${y2}, ${x2} ${y2}`;
}
