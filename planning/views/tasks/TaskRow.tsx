// One task in the Tasks list's table, and one on its board.
import type { KeyboardEvent, MouseEvent, PointerEvent, ReactNode } from "react";
import type { Feature, Release, Task, TaskStatus } from "../../model/records";
import { Icon } from "../../../ui/shell/icons";
import { nextPriority } from "../prefs/display";
import { PriorityDot } from "../prefs/PriorityDot";
import { StepCountBadge } from "../prefs/StepCountBadge";
import { tickedStatus } from "./taskList";
import { taskStatusOptions } from "../prefs/options";

export interface TaskItemProps {
  task: Task;
  feature?: Feature;
  release?: Release;
  unassigned: boolean;
  onChange(task: Task): void;
  onRemove(): void;
  onOpen?(): void;
}

// Controls inside a row or card do their own work and never open the task.
const own = (action: () => void) => (event: MouseEvent) => {
  event.stopPropagation();
  action();
};

function Tick({ task, onChange }: Pick<TaskItemProps, "task" | "onChange">) {
  const done = task.status === "done";
  const label = done ? "Mark not done" : "Mark done";
  return (
    <button
      type="button"
      className={`steps-tick${done ? " is-on" : ""}`}
      data-tip={label}
      aria-label={label}
      aria-pressed={done}
      onClick={own(() => onChange({ ...task, status: tickedStatus(task.status) }))}
    >
      {done && <Icon name="check" size={12} />}
    </button>
  );
}

function UnassignedTag() {
  return (
    <span className="task-tag is-warn">
      <Icon name="alert-triangle" size={12} /> Unassigned
    </span>
  );
}

export function TaskRow(props: TaskItemProps) {
  const { task, feature, release, unassigned, onChange, onOpen } = props;
  const onKey = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    onOpen?.();
  };
  let featureCell: ReactNode;
  if (unassigned) featureCell = <UnassignedTag />;
  else if (feature) featureCell = <><Icon name="columns" size={12} /> {feature.title}</>;
  else if (release) featureCell = <><Icon name="rocket" size={12} /> Direct to release</>;
  else featureCell = <><Icon name="rocket" size={12} /> —</>;
  const opener = onOpen ? { role: "button", tabIndex: 0, "data-tip": "Open task", onClick: onOpen, onKeyDown: onKey } : {};
  return (
    <div
      className={`task-row${task.status === "done" ? " done" : ""}${unassigned ? " is-unassigned" : ""}`}
      data-task-id={task.id}
      {...opener}
    >
      <Tick task={task} onChange={onChange} />
      <span className="task-title">
        {task.title} <StepCountBadge task={task} />
      </span>
      <span className="task-feature">{featureCell}</span>
      <span className="task-release">{release ? `v${release.version}` : ""}</span>
      <select
        className="input input-select task-status"
        aria-label="Status"
        value={task.status}
        onClick={(e) => e.stopPropagation()}
        onKeyDown={(e) => e.stopPropagation()}
        onChange={(e) => onChange({ ...task, status: e.target.value as TaskStatus })}
      >
        {taskStatusOptions}
      </select>
      <PriorityDot priority={task.priority} onClick={() => onChange({ ...task, priority: nextPriority(task.priority) })} />
      <button type="button" className="btn btn-icon btn-ghost" data-tip="Delete task" aria-label="Delete task" onClick={own(props.onRemove)}>
        <Icon name="trash" size={13} />
      </button>
    </div>
  );
}

export function TaskCard(props: TaskItemProps & { onDragStart(event: PointerEvent): void; dragging: boolean }) {
  const { task, feature, release, unassigned, onChange, onOpen } = props;
  const steps = Array.isArray(task.todos) ? task.todos : [];
  return (
    <div className={`task-card${props.dragging ? " is-dragging" : ""}`} data-card-id={task.id} onPointerDown={props.onDragStart}>
      <div className="task-card-top">
        <Tick task={task} onChange={onChange} />
        <PriorityDot priority={task.priority} onClick={() => onChange({ ...task, priority: nextPriority(task.priority) })} />
        <span className="task-title">{task.title}</span>
        {onOpen && (
          <button type="button" className="btn btn-icon btn-ghost" data-tip="Open task" aria-label="Open task" onClick={own(onOpen)}>
            <Icon name="external" size={12} />
          </button>
        )}
      </div>
      <div className="task-card-chips">
        {unassigned ? (
          <UnassignedTag />
        ) : (
          <>
            {feature && (
              <span className="task-tag">
                <Icon name="columns" size={12} /> {feature.title}
              </span>
            )}
            {release && (
              <span className="task-tag">
                <Icon name="rocket" size={12} /> v{release.version}
              </span>
            )}
          </>
        )}
        {steps.length > 0 && (
          <span className="task-tag">
            <Icon name="square-check" size={12} /> {steps.filter((s) => s.done).length}/{steps.length}
          </span>
        )}
        <span className="spacer" />
        <button type="button" className="btn btn-icon btn-ghost" data-tip="Delete" aria-label="Delete task" onClick={own(props.onRemove)}>
          <Icon name="trash" size={13} />
        </button>
      </div>
    </div>
  );
}
