// The "Duplicate content" modal: recurring passages and the places they stand.
import { useMemo } from "react";
import type { Doc } from "../model/doc";
import { findDuplicates, type DuplicateGroup } from "./duplicates";
import { formatCount, Icon, openListedDoc, useEscapeKey } from "../graph/viewKit";

const PASSAGE_LIMIT = 240;

/** The passage as one line, cut at 240 characters. */
export function passagePreview(text: string): string {
  const flat = text.replace(/\s+/g, " ").trim();
  return flat.length > PASSAGE_LIMIT ? flat.slice(0, PASSAGE_LIMIT).trimEnd() + "…" : flat;
}

export function DuplicatesView(props: { docs: readonly Doc[]; onOpenDoc: (doc: Doc) => void; onClose: () => void }) {
  const { docs, onClose } = props;
  useEscapeKey(onClose);
  const report = useMemo(() => findDuplicates(docs), [docs]);
  const { groups } = report;

  const open = (relpath: string) => openListedDoc(docs, relpath, props.onOpenDoc, onClose);

  return (
    <div className="scrim center" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div className="dup-modal" role="dialog" aria-label="Duplicate content">
        <div className="graph-head">
          <Icon name="copy" size={18} />
          <h2>Duplicate content</h2>
          <span className="muted">
            {groups.length > 0
              ? `${formatCount(groups.length)} duplicated ${groups.length === 1 ? "passage" : "passages"} · ~${formatCount(report.totalRedundantWords)} redundant words`
              : `${formatCount(report.comparedDocs)} docs compared`}
          </span>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        <div className="dup-body">
          {groups.length === 0 ? (
            <div className="dup-empty">
              <Icon name="copy" size={28} />
              <p>No duplicated passages found across {formatCount(report.comparedDocs)} documents.</p>
              <p className="muted">
                Vantrel compares every paragraph against the others and flags text that recurs, near-verbatim, in more than one document.
              </p>
            </div>
          ) : (
            groups.map((group) => <GroupCard key={group.id} group={group} onOpen={open} />)
          )}
        </div>
      </div>
    </div>
  );
}

function GroupCard(props: { group: DuplicateGroup; onOpen: (relpath: string) => void }) {
  const { group } = props;
  const docCount = new Set(group.occurrences.map((o) => o.relpath)).size;
  return (
    <div className="dup-group">
      <div className="dup-group-head">
        <span className="dup-badge">{Math.round(group.similarity * 100)}% match</span>
        <span className="muted">
          {formatCount(docCount)} docs · ~{formatCount(group.redundantWords)} redundant words
        </span>
      </div>
      <div className="dup-passage">{passagePreview(group.occurrences[0].text)}</div>
      <div className="dup-where">
        {group.occurrences.map((o, k) => (
          <button type="button" key={k} className="dup-loc" title="Open this document" onClick={() => props.onOpen(o.relpath)}>
            <Icon name="file-text" />
            <span className="dup-loc-title">{o.title || o.relpath}</span>
            {o.heading && <span className="dup-loc-heading">› {o.heading}</span>}
          </button>
        ))}
      </div>
    </div>
  );
}
