// The inspector's Links tab: the documents that link to the open one.
import { useMemo } from "react";
import type { Doc } from "../model/doc";
import { backlinks } from "./backlinks";
import { Icon } from "../graph/viewKit";

export function BacklinksPanel(props: {
  docs: readonly Doc[];
  /** The open document's relpath (the docs store's active relpath), or null. */
  activeRelpath: string | null;
  onOpenDoc: (doc: Doc) => void;
}) {
  const { docs, activeRelpath } = props;
  const list = useMemo(() => {
    const open = activeRelpath === null ? undefined : docs.find((d) => d.relpath === activeRelpath);
    return open ? backlinks(open, docs) : [];
  }, [docs, activeRelpath]);

  if (activeRelpath === null) return <div className="empty-hint">Open a doc to see its backlinks.</div>;
  if (list.length === 0) return <div className="empty-hint">No docs link here yet. Add a [[wikilink]] from another doc.</div>;
  return (
    <div className="backlinks">
      {list.map(({ from, snippet }) => (
        <button type="button" key={from.relpath} className="backlink-row" onClick={() => props.onOpenDoc(from)}>
          <Icon name="file-text" />
          <span>
            <span className="backlink-title">{from.title || from.name}</span>
            {snippet !== "" && <span className="backlink-snip">{snippet}</span>}
          </span>
        </button>
      ))}
    </div>
  );
}
