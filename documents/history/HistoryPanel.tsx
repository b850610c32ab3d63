// The inspector's History tab: snapshots and commits of the open document in one timeline.
import { useEffect, useState } from "react";
import { useStore } from "zustand";
import { relativeTime } from "../model/relativeTime";
import { Icon } from "../graph/viewKit";
import { useDocsStore, type DocsStoreApi } from "../service/docsStore";
import type { HistoryItem } from "./records";
import { keyLabel } from "../../ui/shell/keyNames";

export type HistoryFilter = "all" | "snapshot" | "commit";

const FILTERS: { value: HistoryFilter; label: string; empty: string }[] = [
  { value: "all", label: "All", empty: "history" },
  { value: "snapshot", label: "Snapshots", empty: "snapshots" },
  { value: "commit", label: "Commits", empty: "commits" },
];

export interface HistoryPanelProps {
  onShowDiff: (item: HistoryItem) => void;
  onSnapshotNow: () => void;
  /** Present only when the open document has a connected-folder target. */
  onSync?: () => void;
  workspacePath: string;
  listHistory: (workspacePath: string, relpath: string) => Promise<HistoryItem[]>;
  /** The documents store; the app's own by default. */
  store?: DocsStoreApi;
}

export function HistoryPanel({ onShowDiff, onSnapshotNow, onSync, workspacePath, listHistory, store = useDocsStore }: HistoryPanelProps) {
  const relpath = useStore(store, (s) => s.activeRelpath);
  const savedText = useStore(store, (s) => s.buffer?.savedText ?? null);
  const [filter, setFilter] = useState<HistoryFilter>("all");
  const [items, setItems] = useState<HistoryItem[]>([]);

  // Fetched again after every save; the answer of a superseded fetch is dropped.
  useEffect(() => {
    if (relpath === null) return undefined;
    let current = true;
    Promise.resolve()
      .then(() => listHistory(workspacePath, relpath))
      .then(
        (list) => current && setItems(list),
        () => current && setItems([]),
      );
    return () => {
      current = false;
    };
  }, [workspacePath, relpath, savedText, listHistory]);

  if (relpath === null) return <div className="empty-hint">Open a doc to see its history.</div>;

  const shown = filter === "all" ? items : items.filter((item) => item.kind === filter);
  const emptyWord = FILTERS.find((f) => f.value === filter)!.empty;
  return (
    <div className="history-panel">
      <p className="hist-explain">
        <b>Saving ({keyLabel("⌘S")})</b> records an auto-<b>snapshot</b>. If the folder is a git repo, commits appear in the same timeline.
      </p>
      <div className="hist-actions">
        <button type="button" className="snap-now" onClick={onSnapshotNow}>
          <Icon name="save" /> Snapshot now
        </button>
        {onSync && (
          <button type="button" className="commit-btn" title="Sync docs to the project folder" onClick={onSync}>
            <Icon name="external" /> Sync
          </button>
        )}
      </div>
      <div className="insp-filter" role="group">
        {FILTERS.map((f) => (
          <button key={f.value} type="button" className={f.value === filter ? "on" : undefined} onClick={() => setFilter(f.value)}>
            {f.label}
          </button>
        ))}
      </div>
      {shown.length === 0 ? (
        <div className="empty-hint">No {emptyWord} yet. Save to create the first snapshot.</div>
      ) : (
        <div className="timeline">
          {shown.map((item, i) => (
            <button
              type="button"
              key={item.id}
              className={["tl-item", item.kind === "snapshot" ? "snap" : "commit", i === 0 && filter !== "commit" ? "sel" : ""]
                .filter(Boolean)
                .join(" ")}
              onClick={() => onShowDiff(item)}
            >
              <span className="node" />
              <span className="tl-top">
                <span className="tl-time">{relativeTime(item.timestamp)}</span>
                <span className="tl-kind">{item.kind}</span>
              </span>
              <span className="tl-sum">{item.summary}</span>
              <span className="tl-meta">{item.meta}</span>
            </button>
          ))}
        </div>
      )}
      <div className="muted">
        <Icon name="git-branch" /> Auto-snapshots and git commits in one timeline.
      </div>
    </div>
  );
}
