// The Bugfix tab: the bugs filed into the release's bugfix, with quick filing while it is open.
import { useState } from "react";
import type { Bugfix, Release, Task } from "../../model/records";
import { bugsOfBugfix, openBugCount } from "../../rules/releases";
import { nextTaskOrder, stepProgress } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons";
import { made } from "../features/featureRecords";
import { current, useAllTasks, usePlanningWrites } from "../features/planningData";
import { defaultSteps, type StepsRenderer } from "../features/ports";
import { AddInputRow, DoneCheck, PriorityDot, stopThen } from "../features/controls";
import { replaceById } from "../features/tables";
import { onOwnActivate, useAddInput } from "../features/TaskLines";

export interface ReleaseBugRowProps {
  task: Task;
  onChange: (task: Task) => void;
  onRemove: () => void;
  onOpen?: () => void;
  renderSteps?: StepsRenderer;
}

export function ReleaseBugRow({ task, onChange, onRemove, onOpen, renderSteps = defaultSteps }: ReleaseBugRowProps) {
  const [open, setOpen] = useState(false);
  const done = task.status === "done";
  const steps = stepProgress(task);
  const toggle = () => setOpen(!open);
  const expandText = open ? "Hide steps" : "Show steps";
  return (
    <div className="rel-bug">
      <div
        className={`feat-task-row is-link${done ? " done" : ""}`}
        role="button"
        tabIndex={0}
        data-tip={expandText}
        onClick={toggle}
        onKeyDown={onOwnActivate(toggle)}
      >
        <DoneCheck task={task} onChange={onChange} />
        <span className="feat-task-title">{task.title}</span>
        {steps.total > 0 && (
          <span className="bug-steps" aria-label={`${steps.done} of ${steps.total} steps done`}>
            <Icon name="square-check" size={12} /> {`${steps.done}/${steps.total}`}
          </span>
        )}
        <button type="button" className={`bug-expand${open ? " is-open" : ""}`} aria-label={expandText} onClick={stopThen(toggle)}>
          <Icon name="chevron-down" size={12} />
        </button>
        <PriorityDot record={task} onChange={onChange} />
        {onOpen && (
          <button type="button" aria-label="Open bug" data-tip="Open bug — add steps & run prompts to fix it" onClick={stopThen(onOpen)}>
            <Icon name="maximize" size={12} />
          </button>
        )}
        <button type="button" aria-label="Remove bug" data-tip="Remove bug" onClick={stopThen(onRemove)}>
          <Icon name="trash" size={12} />
        </button>
      </div>
      {open && <div className="bug-steps-area">{renderSteps(task, onChange)}</div>}
    </div>
  );
}

export interface BugfixSectionProps {
  release: Release;
  bugfix?: Bugfix;
  onOpenTask?: (taskId: string) => void;
  renderSteps?: StepsRenderer;
}

export function BugfixSection({ release, bugfix, onOpenTask, renderSteps }: BugfixSectionProps) {
  const tasks = useAllTasks();
  const writes = usePlanningWrites();
  const bugfixId = bugfix?.id;
  const input = useAddInput((title) => {
    if (!bugfixId) return;
    const all = current.tasks();
    const make = made();
    const bug: Task = {
      id: make.id,
      productId: release.productId,
      bugfixId,
      title,
      status: "todo",
      priority: "med",
      todos: [],
      createdAt: make.now,
      order: nextTaskOrder(bugsOfBugfix(all, bugfixId)),
    };
    writes.tasks([...all, bug]);
  });
  if (!bugfix) return null;

  const bugs = bugsOfBugfix(tasks, bugfix.id);
  const open = openBugCount(tasks, bugfix.id);
  const closed = bugfix.status === "closed";
  const count = `${open > 0 ? `${open} open · ` : ""}${bugs.length} ${bugs.length === 1 ? "bug" : "bugs"}`;

  return (
    <div className="rel-detail-card rel-bugfix">
      <div className="rel-card-head">
        <h3>Bugfix</h3>
        <span className={`bug-status-pill ${closed ? "is-closed" : "is-open"}`}>{closed ? "Closed" : "Open"}</span>
        <span className="rel-card-count">{count}</span>
      </div>
      {closed ? (
        <p className="rel-bugfix-closed">This release shipped — its bugfix is closed. Bugs found now belong in a later release.</p>
      ) : (
        <AddInputRow className="quick-add" placeholder="Report a bug in this release…" buttonLabel="Add bug" input={input} />
      )}
      {bugs.length === 0
        ? !closed && <p className="tool-empty-line">No bugs reported. Nice.</p>
        : bugs.map((bug) => (
            <ReleaseBugRow
              key={bug.id}
              task={bug}
              renderSteps={renderSteps}
              onChange={(t) => writes.tasks(replaceById(current.tasks(), t))}
              onRemove={() => writes.tasks(current.tasks().filter((t) => t.id !== bug.id))}
              onOpen={onOpenTask ? () => onOpenTask(bug.id) : undefined}
            />
          ))}
    </div>
  );
}
