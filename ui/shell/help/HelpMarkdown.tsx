// Renders a help document's markdown with GFM, heading anchors and wikilinks. The viewer hands
// every link click to its own handlers; nothing here navigates.
import type { Link, Root } from "mdast";
import { findAndReplace } from "mdast-util-find-and-replace";
import type { MouseEvent } from "react";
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
  onWikilink(target: string): void;
  onLink(href: string, event: MouseEvent<HTMLAnchorElement>): void;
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
                    props.onWikilink(target);
                  }}
                >
                  {children}
                </a>
              );
            }
            return (
              <a {...rest} href={href} onClick={(e) => props.onLink(href ?? "", e)}>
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
