// The list of this window's background runs under the jobs button: running ones with their
// clock and Stop, finished ones opening their response document.
import { useCallback, useEffect, useRef, useState } from "react";
import { isRunningJob, jobElapsed, type RunJob } from "../../../../ai";
import { Icon } from "../../../shell/icons";
import { useEscapeKey } from "../../../shell/useEscapeKey";
import { canOpenJob, finishedAgo, finishedJobLine, jobClock, jobsInListOrder, runningJobLine } from "./chromeText";

export const JOBS_CLOCK_MS = 1000;

const STATUS_ICON: Record<Exclude<RunJob["status"], "running">, string> = { done: "check", error: "alert-triangle", stopped: "square" };

export function JobsPopover(props: {
  jobs: readonly RunJob[];
  onClose: () => void;
  onOpenResult: (relpath: string) => void;
  onCancel: (job: RunJob) => void;
  onClear: () => void;
}) {
  const { jobs } = props;
  const [now, setNow] = useState(() => Date.now());
  const anyRunning = jobs.some(isRunningJob);
  useEffect(() => {
    if (!anyRunning) return;
    const timer = setInterval(() => setNow(Date.now()), JOBS_CLOCK_MS);
    return () => clearInterval(timer);
  }, [anyRunning]);

  // The shell may hand a new close callback on each render; the Escape listener stays put.
  const close = useRef(props.onClose);
  close.current = props.onClose;
  const onEscape = useCallback(() => close.current(), []);
  useEscapeKey(onEscape);

  const hasFinished = jobs.some((job) => !isRunningJob(job));
  return (
    <>
      <div className="jobs-backdrop" onClick={props.onClose} />
      <div className="jobs-popover" role="dialog" aria-label="Background jobs">
        <div className="jobs-head">
          Jobs
          {hasFinished && (
            <button type="button" className="link-btn jobs-clear" onClick={props.onClear}>
              Clear finished
            </button>
          )}
        </div>
        {jobs.length === 0 && <div className="jobs-sub jobs-empty">No recent runs.</div>}
        {jobsInListOrder(jobs).map((job) =>
          isRunningJob(job) ? (
            <div key={job.id} className="jobs-row jobs-running">
              <Icon name="loader" className="jobs-spin" />
              <div style={{ flex: 1, minWidth: 0 }}>
                <div className="jobs-title">{job.title}</div>
                <div className="jobs-sub">{runningJobLine(job)}</div>
              </div>
              <span className="jobs-elapsed">{jobClock(jobElapsed(job, now))}</span>
              <button type="button" className="jobs-stop" data-tip="Stop" aria-label="Stop" onClick={() => props.onCancel(job)}>
                <Icon name="square" size={12} />
              </button>
            </div>
          ) : (
            <FinishedRow key={job.id} job={job} now={now} onOpen={props.onOpenResult} />
          ),
        )}
      </div>
    </>
  );
}

function FinishedRow({ job, now, onOpen }: { job: RunJob; now: number; onOpen: (relpath: string) => void }) {
  const openable = canOpenJob(job);
  const status = job.status as keyof typeof STATUS_ICON;
  return (
    <button
      type="button"
      className={`jobs-row jobs-done is-${status}${openable ? " clickable" : ""}`}
      disabled={!openable}
      onClick={() => openable && job.resultRelpath && onOpen(job.resultRelpath)}
    >
      <span className="tk">
        <Icon name={STATUS_ICON[status]} />
      </span>
      <div style={{ flex: 1, minWidth: 0 }}>
        <div className="jobs-title">{job.title}</div>
        <div className="jobs-sub">{finishedJobLine(job)}</div>
      </div>
      <span className="jobs-elapsed">{finishedAgo(job, now)}</span>
    </button>
  );
}
