// The runs timeline: every run record of the workspace, newest first, each opening its
// response record document.
import { relativeTime } from "../../documents";
import { formatRunDuration, runDuration, runStateLabel, runStatus, type RunRecord } from "./runRecords";
import "./timeline.css";

export interface TimelineViewProps {
  /** `RunRecordStore.runs`, in store order. */
  runs: readonly RunRecord[];
  /** The records are still being read: the view says so instead of its empty text. */
  loading?: boolean;
  /** Opens a record's document by its workspace-relative path. */
  onOpen(relpath: string): void;
  now?: number;
}

export function TimelineView({ runs, loading = false, onOpen, now }: TimelineViewProps) {
  const empty = runs.length === 0;
  return (
    <div className="tool-view" data-view="runs">
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Analyze</div>
              <h1 className="tool-title">Runs</h1>
              <p className="tool-sub">
                {empty ? "Every prompt run lands here." : `${runs.length.toLocaleString("en-US")} ${runs.length === 1 ? "run" : "runs"}`}
              </p>
            </div>
          </div>
          {empty ? (
            <div className="tool-empty" role={loading ? "status" : undefined}>
              <p>{loading ? "Loading runs…" : "No runs yet. Run a prompt from the board to capture its response here."}</p>
            </div>
          ) : (
            <div className="runs-list">
              {runs.map((run) => {
                const failed = runStatus(run) === "error";
                const state = runStateLabel(run);
                return (
                  <button key={run.id} type="button" className="run-row" title={`Open ${run.relpath}`} onClick={() => onOpen(run.relpath)}>
                    <span className="run-row-line">
                      <span className={failed ? "run-dot error" : "run-dot"} />
                      <span className="run-title">{run.promptTitle}</span>
                      <span className="run-when">{relativeTime(run.finishedAt, now)}</span>
                    </span>
                    <span className="run-row-line run-row-meta">
                      <span className="kbd">{run.target}</span>
                      {run.model && <span>{run.model}</span>}
                      <span>{state}</span>
                      <span className="run-duration">{formatRunDuration(runDuration(run))}</span>
                    </span>
                  </button>
                );
              })}
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
