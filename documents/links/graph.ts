// The link graph of documents (and of the prompt cards that use them as context).
import { stripMarkdownExtension, type Doc, type DocType } from "../model/doc";
import { linkIndexFor, positionsOf, resolvedLinksFor, resolvedLinksIfKnown, wikilinkList } from "./linkIndex";
import { extractWikilinks, resolveWikilinkPlain } from "./wikilinks";

/** What the graph and the map document read of a prompt card. */
export interface PromptCardRef {
  id: string;
  title: string;
  stage: string;
  order: number;
  contextPaths: readonly string[];
}

export type GraphNode =
  | { kind: "doc"; id: string; name: string; type: DocType }
  | { kind: "prompt"; id: string; name: string; stage: string };

export interface GraphLink {
  source: string;
  target: string;
}

/** Directed links, at most one per ordered pair and never a node to itself. */
export interface LinkGraph {
  nodes: GraphNode[];
  links: GraphLink[];
}

export const PROMPT_NODE_PREFIX = "prompt:";

function docNodes(docs: readonly Doc[]): GraphNode[] {
  return docs.map((doc) => ({ kind: "doc", id: doc.relpath, name: stripMarkdownExtension(doc.name), type: doc.type }));
}

/** The plain form: each target resolved by a scan of the list. */
export function linkGraphPlain(docs: readonly Doc[]): LinkGraph {
  const links: GraphLink[] = [];
  const seen = new Set<string>();
  for (const doc of docs) {
    for (const target of extractWikilinks(doc.raw)) {
      const to = resolveWikilinkPlain(target, docs);
      if (!to || to.relpath === doc.relpath) continue;
      const pair = doc.relpath + "\u0000" + to.relpath;
      if (seen.has(pair)) continue;
      seen.add(pair);
      links.push({ source: doc.relpath, target: to.relpath });
    }
  }
  return { nodes: docNodes(docs), links };
}

/**
 * Collects the links of documents handed in list order: one per resolved wikilink pair in
 * text order. A pair is one of relpaths; each relpath is numbered by its first list
 * position, so a pair is a number instead of a joined text.
 */
function linkCollector(docs: readonly Doc[]) {
  const links: GraphLink[] = [];
  const number = new Map<string, number>();
  docs.forEach((doc, i) => {
    if (!number.has(doc.relpath)) number.set(doc.relpath, i);
  });
  const seen = new Set<number>();
  return {
    links,
    add(i: number, positions: readonly number[]) {
      const doc = docs[i];
      const source = number.get(doc.relpath) ?? i;
      for (const at of positions) {
        if (at < 0 || docs[at].relpath === doc.relpath) continue;
        const to = docs[at];
        const pair = source * docs.length + (number.get(to.relpath) ?? at);
        if (seen.has(pair)) continue;
        seen.add(pair);
        links.push({ source: doc.relpath, target: to.relpath });
      }
    },
  };
}

/** Document nodes in list order, and one link per resolved wikilink pair in text order. */
export function linkGraph(docs: readonly Doc[]): LinkGraph {
  const { positions } = resolvedLinksFor(docs);
  const collector = linkCollector(docs);
  docs.forEach((_, i) => collector.add(i, positions[i]));
  return { nodes: docNodes(docs), links: collector.links };
}

/** Documents resolved between two turns of `linkGraphWithPromptsInSlices`. */
export const GRAPH_SLICE_DOCS = 250;

/**
 * The same graph as `linkGraphWithPrompts`, worked out a slice of documents at a time with
 * `yieldTurn` awaited between slices, so a big workspace never holds the page for the whole
 * resolution. Resolves null once `cancelled` says the answer is no longer wanted.
 */
export async function linkGraphWithPromptsInSlices(
  docs: readonly Doc[],
  cards: readonly PromptCardRef[],
  yieldTurn: () => Promise<void>,
  cancelled: () => boolean = () => false,
): Promise<LinkGraph | null> {
  const index = linkIndexFor(docs);
  const collector = linkCollector(docs);
  for (let from = 0; from < docs.length; from += GRAPH_SLICE_DOCS) {
    await yieldTurn();
    if (cancelled()) return null;
    const to = Math.min(docs.length, from + GRAPH_SLICE_DOCS);
    // The links the panels worked out for this list already, where they did.
    const known = resolvedLinksIfKnown(docs);
    for (let i = from; i < to; i++) collector.add(i, known ? known.positions[i] : positionsOf(wikilinkList(docs[i]), index));
  }
  return withPrompts({ nodes: docNodes(docs), links: collector.links }, cards);
}

function promptNode(card: PromptCardRef): GraphNode {
  return { kind: "prompt", id: PROMPT_NODE_PREFIX + card.id, name: card.title, stage: card.stage };
}

/** The nodes of `linkGraphWithPrompts`, in its order, without working out any link. */
export function graphNodes(docs: readonly Doc[], cards: readonly PromptCardRef[]): GraphNode[] {
  return [...docNodes(docs), ...cards.map(promptNode)];
}

function withPrompts(graph: LinkGraph, cards: readonly PromptCardRef[]): LinkGraph {
  const docIds = new Set(graph.nodes.map((n) => n.id));
  const nodes = [...graph.nodes];
  const links = [...graph.links];
  for (const card of cards) {
    const id = PROMPT_NODE_PREFIX + card.id;
    nodes.push(promptNode(card));
    const linked = new Set<string>();
    for (const path of card.contextPaths) {
      if (!docIds.has(path) || linked.has(path)) continue;
      linked.add(path);
      links.push({ source: id, target: path });
    }
  }
  return { nodes, links };
}

/** `linkGraph` plus one node per card and a link to each listed document in its context. */
export function linkGraphWithPrompts(docs: readonly Doc[], cards: readonly PromptCardRef[]): LinkGraph {
  return withPrompts(linkGraph(docs), cards);
}

export function linkGraphWithPromptsPlain(docs: readonly Doc[], cards: readonly PromptCardRef[]): LinkGraph {
  return withPrompts(linkGraphPlain(docs), cards);
}

function orphansOf(docs: readonly Doc[], graph: LinkGraph): Doc[] {
  const linked = new Set<string>();
  for (const link of graph.links) {
    linked.add(link.source);
    linked.add(link.target);
  }
  return docs.filter((doc) => !linked.has(doc.relpath));
}

/** Documents that neither link to nor are linked from another; prompt links do not count. */
export function orphans(docs: readonly Doc[]): Doc[] {
  return orphansOf(docs, linkGraph(docs));
}

export function orphansPlain(docs: readonly Doc[]): Doc[] {
  return orphansOf(docs, linkGraphPlain(docs));
}

/**
 * What the graph shows of the documents and cards, as one text: equal texts draw
 * equal graphs, so a view can keep its graph (and its running layout) across an
 * autosave that changed only prose.
 */
export function graphContentKey(docs: readonly Doc[], cards: readonly PromptCardRef[]): string {
  let key = "";
  for (const doc of docs) {
    key += doc.relpath + "\u0000" + doc.name + "\u0000" + doc.title + "\u0000" + doc.type + "\u0000";
    key += wikilinkList(doc) + "\u0001";
  }
  key += "\u0003";
  for (const card of cards) {
    key += card.id + "\u0000" + card.title + "\u0000" + card.stage + "\u0000" + card.contextPaths.join("\u0002") + "\u0001";
  }
  return key;
}
