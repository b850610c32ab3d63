// A bug as a table row and as a board card, with its fix toggle, priority and prompt run.
import type { PointerEvent } from "react";
import type { Release, Task, TaskStatus } from "../../model/records";
import { taskStatusLabels, taskStatuses } from "../../model/vocabularies";
import { stepProgress } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons";
import { DoneCheck, PriorityDot, stopThen } from "../features/controls";
import { onOwnActivate } from "../features/TaskLines";

const FIX_LABELS = { done: "Reopen bug", open: "Mark fixed" };

export function BugRunButton({ runnable, running, onRun }: { runnable: readonly string[]; running: boolean; onRun: () => void }) {
  const none = runnable.length === 0;
  return (
    <button
      type="button"
      className="bug-run"
      aria-label="Run prompt"
      data-tip={none ? "Open the bug to add a prompt to a step first" : "Run this bug’s prompt"}
      disabled={running || none}
      onClick={stopThen(onRun)}
    >
      <Icon name="play" size={12} />
    </button>
  );
}

function StepsChip({ task }: { task: Task }) {
  const { done, total } = stepProgress(task);
  if (total === 0) return null;
  const label = `${done} of ${total} steps done`;
  return (
    <span className="bug-steps" aria-label={label} data-tip={label}>
      <Icon name="square-check" size={12} /> {`${done}/${total}`}
    </span>
  );
}

function DeleteBug({ onRemove }: { onRemove: () => void }) {
  return (
    <button type="button" aria-label="Delete bug" data-tip="Delete bug" onClick={stopThen(onRemove)}>
      <Icon name="trash" size={12} />
    </button>
  );
}

export interface BugRowProps {
  task: Task;
  release?: Release;
  runnable: readonly string[];
  running: boolean;
  onChange: (task: Task) => void;
  onRemove: () => void;
  onOpen?: () => void;
  onRun: () => void;
}

export function BugRow({ task, release, runnable, running, onChange, onRemove, onOpen, onRun }: BugRowProps) {
  const releaseName = release ? release.name?.trim() || `v${release.version}` : null;
  return (
    <div
      className={`bug-row${task.status === "done" ? " done" : ""}${onOpen ? " is-link" : ""}`}
      role={onOpen ? "button" : undefined}
      tabIndex={onOpen ? 0 : undefined}
      data-tip={onOpen ? "Open bug" : undefined}
      onClick={onOpen}
      onKeyDown={onOwnActivate(onOpen)}
    >
      <DoneCheck task={task} onChange={onChange} labels={FIX_LABELS} />
      <span className="bug-title">
        {task.title} <StepsChip task={task} />
      </span>
      <span className="bug-release">
        {releaseName ? (
          <>
            <Icon name="rocket" size={12} /> {releaseName}
          </>
        ) : (
          "—"
        )}
      </span>
      <span className="bug-ver">{release ? `v${release.version}` : ""}</span>
      <select
        aria-label="Status"
        value={task.status}
        onClick={(e) => e.stopPropagation()}
        onKeyDown={(e) => e.stopPropagation()}
        onChange={(e) => onChange({ ...task, status: e.target.value as TaskStatus })}
      >
        {taskStatuses.map((s) => (
          <option key={s} value={s}>
            {taskStatusLabels[s]}
          </option>
        ))}
      </select>
      <PriorityDot record={task} onChange={onChange} />
      <BugRunButton runnable={runnable} running={running} onRun={onRun} />
      <DeleteBug onRemove={onRemove} />
    </div>
  );
}

export interface BugCardProps extends Omit<BugRowProps, "onOpen"> {
  onDragStart: (e: PointerEvent) => void;
  dragging: boolean;
}

export function BugCard({ task, release, runnable, running, onChange, onRemove, onRun, onDragStart, dragging }: BugCardProps) {
  return (
    <li
      className={`bug-card${task.status === "done" ? " done" : ""}${dragging ? " dragging" : ""}`}
      data-card-id={task.id}
      onPointerDown={onDragStart}
    >
      <div className="bug-card-top">
        <DoneCheck task={task} onChange={onChange} labels={FIX_LABELS} />
        <PriorityDot record={task} onChange={onChange} />
        <span className="bug-title">{task.title}</span>
      </div>
      <div className="bug-card-chips">
        {release && (
          <span className="feature-rel-chip">
            <Icon name="rocket" size={11} /> {`v${release.version}`}
          </span>
        )}
        <StepsChip task={task} />
      </div>
      <div className="bug-card-foot">
        <BugRunButton runnable={runnable} running={running} onRun={onRun} />
        <DeleteBug onRemove={onRemove} />
      </div>
    </li>
  );
}
