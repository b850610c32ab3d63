// Renders a help document's markdown with GFM, heading anchors and wikilinks. Every link click
// goes to one of the two callbacks (the same two that the documents' markdown view takes);
// nothing here navigates.
import type { Link, Root } from "mdast";
import { findAndReplace } from "mdast-util-find-and-replace";
import Markdown from "react-markdown";
import rehypeSlug from "rehype-slug";
import remarkGfm from "remark-gfm";

const WIKILINK = /\[\[([^\]\n|]+)(?:\|([^\]\n]+))?\]\]/g;

/** Turns "[[target]]" and "[[target|label]]" in running text into wikilink anchors; code is left alone. */
export function remarkWikilinks() {
  return (tree: Root) => {
    findAndReplace(tree, [
      [
        WIKILINK,
        (_all: string, target: string, label?: string): Link => ({
          type: "link",
          url: "",
          children: [{ type: "text", value: (label ?? target).trim() }],
          data: { hProperties: { className: ["wikilink"], "data-wikilink": target.trim() } },
        }),
      ],
    ]);
  };
}

export function HelpMarkdown(props: {
  source: string;
  onOpenWikilink(target: string): void;
  /** Every other link's address, "#" anchors included. */
  onOpenExternal(url: string): void;
}) {
  return (
    <div className="md">
      <Markdown
        remarkPlugins={[remarkGfm, remarkWikilinks]}
        rehypePlugins={[rehypeSlug]}
        components={{
          a: ({ node: _node, href, children, ...rest }) => {
            const target = (rest as Record<string, unknown>)["data-wikilink"];
            if (typeof target === "string") {
              return (
                <a
                  href="#"
                  className="wikilink"
                  onClick={(e) => {
                    e.preventDefault();
                    props.onOpenWikilink(target);
                  }}
                >
                  {children}
                </a>
              );
            }
            return (
              <a
                {...rest}
                href={href}
                rel="noreferrer"
                onClick={(e) => {
                  e.preventDefault();
                  props.onOpenExternal(href ?? "");
                }}
              >
                {children}
              </a>
            );
          },
        }}
      >
        {props.source}
      </Markdown>
    </div>
  );
}
