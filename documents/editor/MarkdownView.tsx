// The one markdown renderer of the interface: GFM, wikilinks, heading anchors. Every link click
// is decided here; the webview itself never navigates.
import type { Emphasis, Link, Root } from "mdast";
import { findAndReplace } from "mdast-util-find-and-replace";
import { createContext, memo, useContext, useMemo, type ComponentProps, type MouseEvent, type ReactNode } from "react";
import Markdown, { type Components, type ExtraProps, type Options } from "react-markdown";
import rehypeSlug from "rehype-slug";
import remarkGfm from "remark-gfm";
import { linkIndexFor } from "../links/linkIndex";
import { useLinkResolver, type LinkResolver } from "../links/useLinkResolver";
import { wikilinkHref, wikilinkTargetFromHref } from "../links/wikilinks";
import type { Doc } from "../model/doc";
import { keyCapPattern } from "../../ui/shell/keyNames";

const WIKILINK = /\[\[([^\]]+)\]\]/g;
const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;
const MISSING = "Missing file — no matching doc in this workspace";

/** "[[target]]" in running text becomes a link to "#wikilink:<target>"; code stays literal. */
export function wikilinkPlugin() {
  return (tree: Root) => {
    findAndReplace(tree, [
      [
        WIKILINK,
        (_all: string, inner: string): Link => {
          const target = inner.trim();
          return {
            type: "link",
            url: wikilinkHref(target),
            children: [{ type: "text", value: target }],
            data: { hProperties: { className: ["wikilink"] } },
          };
        },
      ],
    ]);
  };
}

/**
 * Each shortcut or key named in running text ("⌘K", "Esc") becomes a key cap in the reader's key names, the way the
 * settings' shortcut table draws them; code stays literal.
 */
export function keyCapPlugin(label: (keys: string) => string) {
  return () => (tree: Root) => {
    findAndReplace(tree, [
      [
        keyCapPattern(),
        (keys: string): Emphasis => ({
          type: "emphasis",
          children: [{ type: "text", value: label(keys) }],
          data: { hName: "kbd", hProperties: { className: ["kbd"] } },
        }),
      ],
    ]);
  };
}

/** The blocks that hold running text; each takes its direction from its own first letters. */
const TEXT_BLOCKS = new Set(["p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "blockquote", "td", "th", "dt", "dd"]);
interface HastNode {
  type: string;
  tagName?: string;
  properties?: Record<string, unknown>;
  children?: HastNode[];
}

/**
 * Marks text blocks `dir="auto"`, so an Arabic or Persian paragraph runs right to left (its
 * punctuation and list marker on the right) in a document of any language; code keeps its own.
 */
export function directionPlugin() {
  const walk = (node: HastNode) => {
    if (node.type === "element" && node.tagName && TEXT_BLOCKS.has(node.tagName)) node.properties = { ...node.properties, dir: "auto" };
    if (node.tagName !== "pre") node.children?.forEach(walk);
  };
  return (tree: HastNode) => walk(tree);
}

// The renderer empties addresses with other schemes; its own "#wikilink:" ones are kept.
function keepUrl(url: string): string {
  if (url.startsWith("#")) return url;
  const scheme = SCHEME.exec(url)?.[0].toLowerCase();
  return scheme === undefined || ["http:", "https:", "irc:", "ircs:", "mailto:", "xmpp:"].includes(scheme) ? url : "";
}

export interface MarkdownViewProps {
  source: string;
  docs?: readonly Doc[];
  currentRelpath?: string | null;
  onOpenDoc?: (doc: Doc) => void;
  onOpenWikilink?: (target: string) => void;
  /** Where other links go; the host's link opener in the app. */
  onOpenExternal?: (url: string) => void;
  /** Draws shortcuts as key caps with these names (the help pages); documents keep their text. */
  keyLabel?: (keys: string) => string;
}

const NO_DOCS: readonly Doc[] = [];
const PLAIN_PLUGINS = [remarkGfm, wikilinkPlugin];
const REHYPE_PLUGINS = [rehypeSlug, directionPlugin];

/** What a link of the drawn text needs to open: read by each link, so the tree itself stays the same. */
interface LinkTargets {
  resolver: LinkResolver;
  currentRelpath: string | null;
  onOpenDoc?: (doc: Doc) => void;
  onOpenWikilink?: (target: string) => void;
  onOpenExternal?: (url: string) => void;
}

const LinkTargetsContext = createContext<LinkTargets | null>(null);

function MarkdownLink({ node: _node, href = "", children, className: _className, ...rest }: ComponentProps<"a"> & ExtraProps) {
  const { resolver, currentRelpath, onOpenDoc, onOpenWikilink, onOpenExternal } = useContext(LinkTargetsContext)!;
  const link = (className: string, onClick: () => void, title?: string, extra: Record<string, unknown> = {}): ReactNode => (
    <a
      {...extra}
      href={href}
      className={className || undefined}
      title={title}
      onClick={(e: MouseEvent) => {
        e.preventDefault();
        onClick();
      }}
    >
      {children}
    </a>
  );
  const target = wikilinkTargetFromHref(href);
  if (target !== null) {
    const doc = resolver.resolveWikilink(target);
    if (doc) return link("wikilink", () => onOpenDoc?.(doc), doc.relpath);
    if (onOpenWikilink) return link("wikilink", () => onOpenWikilink(target));
    return link("wikilink broken", () => undefined, MISSING);
  }
  const trimmed = href.trim();
  if (onOpenDoc && trimmed !== "" && !trimmed.startsWith("#") && !SCHEME.test(trimmed)) {
    const doc = resolver.resolveDocLink(trimmed, currentRelpath ?? "");
    if (doc) return link("doclink", () => onOpenDoc(doc), doc.relpath);
    return link("doclink broken", () => undefined, MISSING);
  }
  return link("", () => href && onOpenExternal?.(href), undefined, { ...rest, rel: "noreferrer" });
}

const COMPONENTS: Components = { a: MarkdownLink };

/**
 * The last few texts drawn, as the renderer's element trees. Parsing is most of the cost of
 * showing a long document, and the same text is shown again and again: switching between
 * Preview, Source and Split mounts a new preview of it, and so does coming back to it. The
 * trees depend on the text and the plugins only (links read their targets when drawn).
 */
const RENDERED_KEPT = 3;
const rendered: { source: string; plugins: readonly unknown[]; tree: ReactNode }[] = [];

function renderedTree(source: string, remarkPlugins: Options["remarkPlugins"] & readonly unknown[]): ReactNode {
  const at = rendered.findIndex((r) => r.source === source && r.plugins === remarkPlugins);
  const entry =
    at >= 0
      ? rendered.splice(at, 1)[0]
      : { source, plugins: remarkPlugins, tree: Markdown({ children: source, remarkPlugins, rehypePlugins: REHYPE_PLUGINS, urlTransform: keepUrl, components: COMPONENTS }) };
  rendered.unshift(entry);
  if (rendered.length > RENDERED_KEPT) rendered.pop();
  return entry.tree;
}

/** Key-cap plugin lists by their label function, so every help page with the same names shares one. */
const keyCapPlugins = new WeakMap<(keys: string) => string, Options["remarkPlugins"] & readonly unknown[]>();

function pluginsFor(keyLabel: ((keys: string) => string) | undefined) {
  if (!keyLabel) return PLAIN_PLUGINS;
  let plugins = keyCapPlugins.get(keyLabel);
  if (!plugins) keyCapPlugins.set(keyLabel, (plugins = [remarkGfm, wikilinkPlugin, keyCapPlugin(keyLabel)]));
  return plugins;
}

/**
 * Drawn again only when its props change; the link resolver stays the same object while the
 * workspace's paths, names and titles do, so an autosave does not render the document again.
 */
export const MarkdownView = memo(function MarkdownView({
  source,
  docs = NO_DOCS,
  currentRelpath = null,
  onOpenDoc,
  onOpenWikilink,
  onOpenExternal,
  keyLabel,
}: MarkdownViewProps) {
  const resolver = useLinkResolver(docs);
  const targets = useMemo<LinkTargets>(
    () => ({ resolver, currentRelpath, onOpenDoc, onOpenWikilink, onOpenExternal }),
    [resolver, currentRelpath, onOpenDoc, onOpenWikilink, onOpenExternal],
  );
  const tree = useMemo(() => renderedTree(source, pluginsFor(keyLabel)), [source, keyLabel]);
  return (
    <LinkTargetsContext.Provider value={targets}>
      <div className="md">{tree}</div>
    </LinkTargetsContext.Provider>
  );
}, sameRendering);

/** Lists that resolve every link alike draw the same; opening a link reads the file afresh. */
function sameRendering(a: MarkdownViewProps, b: MarkdownViewProps): boolean {
  return (
    a.source === b.source &&
    a.currentRelpath === b.currentRelpath &&
    a.onOpenDoc === b.onOpenDoc &&
    a.onOpenWikilink === b.onOpenWikilink &&
    a.onOpenExternal === b.onOpenExternal &&
    a.keyLabel === b.keyLabel &&
    (a.docs === b.docs || linkIndexFor(a.docs ?? NO_DOCS) === linkIndexFor(b.docs ?? NO_DOCS))
  );
}
