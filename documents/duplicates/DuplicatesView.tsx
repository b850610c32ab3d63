// The "Duplicate content" modal: recurring passages and the places they stand.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { VirtualList } from "../../ui/shell/VirtualList";
import type { Doc } from "../model/doc";
import { findDuplicates, type DuplicateGroup, type DuplicateReport } from "./duplicates";
import { createDuplicateFinder, type DuplicateFinder, type DuplicateRunProgress } from "./duplicatesRun";
import { formatCount, Icon, openListedDoc, useEscapeKey } from "../graph/viewKit";
import { cutText } from "../../ui/shell/cutText";

const PASSAGE_LIMIT = 240;

/** The passage as one line, cut at 240 characters. */
export function passagePreview(text: string): string {
  const flat = text.replace(/\s+/g, " ").trim();
  return flat.length > PASSAGE_LIMIT ? cutText(flat, PASSAGE_LIMIT).trimEnd() + "…" : flat;
}

type Finding = { report: DuplicateReport } | { progress: DuplicateRunProgress | null } | { failed: string };

/** The report of `docs`, found off the page's thread, with the progress of the run under way. */
function useDuplicateReport(docs: readonly Doc[]): Finding {
  const finder = useRef<DuplicateFinder | null>(null);
  const [finding, setFinding] = useState<Finding>({ progress: null });
  useEffect(() => {
    const f = createDuplicateFinder(findDuplicates);
    finder.current = f;
    return () => {
      f.close();
      finder.current = null;
    };
  }, []);
  useEffect(() => {
    const f = finder.current;
    if (!f) return undefined;
    let live = true;
    setFinding((now) => ("report" in now ? now : { progress: null }));
    f.find(docs, (progress) => live && setFinding((now) => ("report" in now ? now : { progress }))).then(
      (report) => live && setFinding({ report }),
      (error: unknown) => live && !(error instanceof DOMException && error.name === "AbortError") && setFinding({ failed: String((error as Error)?.message ?? error) }),
    );
    return () => {
      live = false;
    };
  }, [docs]);
  return finding;
}

function progressText(progress: DuplicateRunProgress | null): string {
  if (!progress) return "Comparing documents…";
  const { phase, done, total } = progress;
  return phase === "reading" ? `Reading documents… ${formatCount(done)} of ${formatCount(total)}` : `Comparing passages… ${Math.floor((100 * done) / Math.max(total, 1))}%`;
}

export function DuplicatesView(props: { docs: readonly Doc[]; onOpenDoc: (doc: Doc) => void; onClose: () => void }) {
  const { docs, onClose } = props;
  useEscapeKey(onClose);
  const finding = useDuplicateReport(docs);
  const open = (relpath: string) => openListedDoc(docs, relpath, props.onOpenDoc, onClose);
  if (!("report" in finding)) {
    const text = "failed" in finding ? `The comparison failed: ${finding.failed}` : progressText(finding.progress);
    const share = "progress" in finding && finding.progress ? finding.progress.done / Math.max(finding.progress.total, 1) : 0;
    return (
      <DuplicatesFrame meta={`${formatCount(docs.length)} docs`} onClose={onClose}>
        <div className="dup-body">
          <div className="dup-progress" role="status" aria-busy={"progress" in finding}>
            <p>{text}</p>
            {"progress" in finding && (
              <div className="dup-progress-bar">
                <span style={{ width: `${Math.round(share * 100)}%` }} />
              </div>
            )}
          </div>
        </div>
      </DuplicatesFrame>
    );
  }
  const { groups } = finding.report;
  return (
    <DuplicatesFrame
      meta={
        groups.length > 0
          ? `${formatCount(groups.length)} duplicated ${groups.length === 1 ? "passage" : "passages"} · ~${formatCount(finding.report.totalRedundantWords)} redundant words`
          : `${formatCount(finding.report.comparedDocs)} docs compared`
      }
      onClose={onClose}
    >
      <DuplicateGroups report={finding.report} onOpen={open} />
    </DuplicatesFrame>
  );
}

/**
 * The backdrop, panel and head, the same element while the comparison runs and once its report
 * is in: a new panel would play the opening animation a second time.
 */
function DuplicatesFrame(props: { meta: string; onClose: () => void; children: ReactNode }) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const { onClose } = props;
  return (
    <div className="scrim center" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={modal} className="dup-modal" role="dialog" aria-label="Duplicate content">
        <div className="graph-head">
          <Icon name="copy" size={18} />
          <h2>Duplicate content</h2>
          <span className="muted">{props.meta}</span>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        {props.children}
      </div>
    </div>
  );
}

/** Places drawn side by side in one row of a group; each cut to its share of the width. */
export const PLACES_PER_ROW = 2;

/**
 * One drawn row. A group is flattened into its head (badge, line and passage) and rows of
 * places, each of one fixed height per kind, so the list draws only what is in view even
 * when one passage recurs in thousands of documents.
 */
type Row = { kind: "head"; group: DuplicateGroup } | PlacesRow;
type PlacesRow = { kind: "places" | "places-last"; group: DuplicateGroup; from: number };

export function duplicateRows(groups: readonly DuplicateGroup[]): Row[] {
  const rows: Row[] = [];
  for (const group of groups) {
    rows.push({ kind: "head", group });
    const count = group.occurrences.length;
    for (let from = 0; from < count; from += PLACES_PER_ROW) {
      rows.push({ kind: from + PLACES_PER_ROW >= count ? "places-last" : "places", group, from });
    }
  }
  return rows;
}

const rowKind = (row: Row) => row.kind;

function DuplicateGroups(props: { report: DuplicateReport; onOpen: (relpath: string) => void }) {
  const { report, onOpen: open } = props;
  const { groups } = report;
  const rows = useMemo(() => duplicateRows(groups), [groups]);
  const drawRow = useCallback(
    (row: Row) =>
      row.kind === "head" ? (
        <GroupHead key={row.group.id} group={row.group} />
      ) : (
        <GroupPlaces key={`${row.group.id}:${row.from}`} row={row} onOpen={open} />
      ),
    [open],
  );

  if (groups.length === 0) {
    return (
      <div className="dup-body">
        <div className="dup-empty">
          <Icon name="copy" size={28} />
          <p>No duplicated passages found across {formatCount(report.comparedDocs)} documents.</p>
          <p className="muted">
            Vantrel compares every paragraph against the others and flags text that recurs, near-verbatim, in more than one document.
          </p>
        </div>
      </div>
    );
  }
  // The list is its own scroll box: it must be in place when the list first measures.
  return <VirtualList items={rows} renderItem={drawRow} kindOf={rowKind} estimate={44} className="dup-body dup-rows" />;
}

function GroupHead(props: { group: DuplicateGroup }) {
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
    </div>
  );
}

function GroupPlaces(props: { row: PlacesRow; onOpen: (relpath: string) => void }) {
  const { row } = props;
  const places = row.group.occurrences.slice(row.from, row.from + PLACES_PER_ROW);
  return (
    <div className={row.kind === "places-last" ? "dup-where last" : "dup-where"}>
      {places.map((o, k) => (
        <button type="button" key={row.from + k} className="dup-loc" title="Open this document" onClick={() => props.onOpen(o.relpath)}>
          <Icon name="file-text" />
          <span className="dup-loc-title">{o.title || o.relpath}</span>
          {o.heading && <span className="dup-loc-heading">› {o.heading}</span>}
        </button>
      ))}
    </div>
  );
}
