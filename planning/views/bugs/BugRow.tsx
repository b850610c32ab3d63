// A bug as a table row and as a board card, with its fix toggle, priority and prompt run.
import type { PointerEvent } from "react";
import type { Release, Task, TaskStatus } from "../../model/records";
import { priorityTips, taskStatusLabels, taskStatuses } from "../../model/vocabularies";
import { stepProgress } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons/Icon";
import { nextPriority, priorityColors, toggledDone } from "../features/tables";
import { onOwnActivate } from "../features/TaskLines";

export function BugRunButton({ runnable, running, onRun }: { runnable: readonly string[]; running: boolean; onRun: () => void }) {
  const none = runnable.length === 0;
  return (
    <button
      type="button"
      className="bug-run"
      aria-label="Run prompt"
      data-tip={none ? "Open the bug to add a prompt to a step first" : "Run this bug’s prompt"}
      disabled={running || none}
      onClick={(e) => {
        e.stopPropagation();
        onRun();
      }}
    >
      <Icon name="play" size={12} />
    </button>
  );
}

interface BugControlsProps {
  task: Task;
  onChange: (task: Task) => void;
}

const stop = (fn: () => void) => (e: { stopPropagation(): void }) => {
  e.stopPropagation();
  fn();
};

function FixToggle({ task, onChange }: BugControlsProps) {
  const done = task.status === "done";
  const label = done ? "Reopen bug" : "Mark fixed";
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={done}
      className={`todo-check${done ? " on" : ""}`}
      aria-label={label}
      data-tip={label}
      onClick={stop(() => onChange(toggledDone(task)))}
    >
      {done && <Icon name="check" size={12} />}
    </button>
  );
}

function PriorityButton({ task, onChange }: BugControlsProps) {
  const priority = priorityTips[task.priority] ? task.priority : "low";
  return (
    <button
      type="button"
      className="task-prio"
      aria-label={priorityTips[priority]}
      data-tip={priorityTips[priority]}
      onClick={stop(() => onChange({ ...task, priority: nextPriority(task.priority) }))}
    >
      <span className="prio-dot" style={{ background: priorityColors[priority] }} />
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
    <button type="button" aria-label="Delete bug" data-tip="Delete bug" onClick={stop(onRemove)}>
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
      <FixToggle task={task} onChange={onChange} />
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
      <PriorityButton task={task} onChange={onChange} />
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
        <FixToggle task={task} onChange={onChange} />
        <PriorityButton task={task} onChange={onChange} />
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
