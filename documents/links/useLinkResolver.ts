// Link resolution for views that render many links (the preview): one resolver
// object while the links it was asked about lead where they led, so a view can
// memoise its rendering on it and skip the work after an autosave, a rename or a
// move that changed none of its links.
import { useRef } from "react";
import type { Doc } from "../model/doc";
import { linkIndexFor, type LinkIndex } from "./linkIndex";
import { docLinkPath } from "./wikilinks";

export interface LinkResolver {
  resolveWikilink(target: string): Doc | null;
  resolveDocLink(href: string, fromRelpath: string): Doc | null;
}

/** A resolver, the list it answers from, and every target it was asked about with its answer. */
interface Resolving {
  index: LinkIndex;
  docs: readonly Doc[];
  asked: Map<string, Doc | null>;
  resolver: LinkResolver;
}

// Past this many targets asked (a view that has shown many documents in turn), a list that
// changes starts a new resolver rather than checking them all.
const ASKED_LIMIT = 2000;

function resolving(index: LinkIndex, docs: readonly Doc[]): Resolving {
  const state: Resolving = { index, docs, asked: new Map(), resolver: null! };
  const resolveWikilink = (target: string) => {
    const at = state.index.position(target);
    const doc = at < 0 ? null : state.docs[at];
    state.asked.set(target, doc);
    return doc;
  };
  state.resolver = {
    resolveWikilink,
    resolveDocLink(href, fromRelpath) {
      const path = docLinkPath(href, fromRelpath);
      return path === null ? null : resolveWikilink(path);
    },
  };
  return state;
}

/** Whether every target asked of `state` leads to the very same document (or none) in `docs`. */
function answersAlike(state: Resolving, index: LinkIndex, docs: readonly Doc[]): boolean {
  if (state.asked.size > ASKED_LIMIT) return false;
  for (const [target, doc] of state.asked) {
    const at = index.position(target);
    if ((at < 0 ? null : docs[at]) !== doc) return false;
  }
  return true;
}

/**
 * Stays the same object while every target it was asked about resolves to the same document
 * (a list whose paths, names and titles stay the same, or one where only documents it never
 * named moved); answers always come from the latest list, exactly as `resolveWikilink` would.
 */
export function useLinkResolver(docs: readonly Doc[]): LinkResolver {
  const state = useRef<Resolving | null>(null);
  const index = linkIndexFor(docs);
  let current = state.current;
  if (!current || (current.index !== index && !answersAlike(current, index, docs))) current = resolving(index, docs);
  current.index = index;
  current.docs = docs;
  state.current = current;
  return current.resolver;
}
