// Link resolution for views that render many links (the preview): one resolver
// object per link-relevant content, so a view can memoise its rendering on it and
// skip the work after an autosave that changed no path, name or title.
import { useMemo, useRef } from "react";
import type { Doc } from "../model/doc";
import { linkIndexFor } from "./linkIndex";
import { docLinkPath } from "./wikilinks";

export interface LinkResolver {
  resolveWikilink(target: string): Doc | null;
  resolveDocLink(href: string, fromRelpath: string): Doc | null;
}

/**
 * Stays the same object while the list's paths, names and titles stay the same;
 * answers always come from the latest list, exactly as `resolveWikilink` would.
 */
export function useLinkResolver(docs: readonly Doc[]): LinkResolver {
  const latest = useRef(docs);
  latest.current = docs;
  const index = linkIndexFor(docs);
  return useMemo<LinkResolver>(() => {
    const resolveWikilink = (target: string) => {
      const at = index.position(target);
      return at < 0 ? null : latest.current[at];
    };
    return {
      resolveWikilink,
      resolveDocLink(href, fromRelpath) {
        const path = docLinkPath(href, fromRelpath);
        return path === null ? null : resolveWikilink(path);
      },
    };
  }, [index]);
}
