// The task lines under a feature (the features tree and the feature page) and the inline add.
import { useState, type KeyboardEvent } from "react";
import type { Task } from "../../model/records";
import { Icon } from "../../../ui/shell/icons";
import { DoneCheck, PriorityDot, stopThen } from "./controls";

/** Enter or Space on the element itself, not on a control inside it. */
export function onOwnActivate(action: (() => void) | undefined) {
  return (e: KeyboardEvent) => {
    if (!action || e.target !== e.currentTarget) return;
    if (e.key !== "Enter" && e.key !== " ") return;
    e.preventDefault();
    action();
  };
}

export interface TaskLineProps {
  task: Task;
  onChange: (task: Task) => void;
  onRemove: () => void;
  onOpen?: () => void;
}

function TaskLine(props: TaskLineProps & { row: string; title?: string; remove: string }) {
  const { task, onOpen } = props;
  const done = task.status === "done";
  return (
    <div
      className={`${props.row}${done ? " done" : ""}${onOpen ? " is-link" : ""}`}
      role={onOpen ? "button" : undefined}
      tabIndex={onOpen ? 0 : undefined}
      data-tip={onOpen ? "Open task" : undefined}
      onClick={onOpen}
      onKeyDown={onOwnActivate(onOpen)}
    >
      <DoneCheck task={task} onChange={props.onChange} />
      <span className={props.title}>{task.title}</span>
      <PriorityDot record={task} onChange={props.onChange} />
      <button type="button" className={props.remove} aria-label="Remove task" data-tip="Remove task" onClick={stopThen(props.onRemove)}>
        <Icon name="trash" size={13} />
      </button>
    </div>
  );
}

export const TreeTaskRow = (props: TaskLineProps) => <TaskLine {...props} row="feat-tree-task" remove="feat-tree-del" />;
export const FeatureTaskRow = (props: TaskLineProps) => (
  <TaskLine {...props} row="feat-task-row" title="feat-task-title" remove="feat-task-del" />
);

/** An input that hands its trimmed text to `onAdd` on Enter and empties itself; blank is ignored. */
export function useAddInput(onAdd: (title: string) => void) {
  const [text, setText] = useState("");
  const submit = () => {
    const title = text.trim();
    if (title === "") return;
    onAdd(title);
    setText("");
  };
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key !== "Enter") return;
    e.preventDefault();
    submit();
  };
  return { text, setText, submit, onKeyDown, blank: text.trim() === "" };
}

export function TreeTaskAdd({ onAdd }: { onAdd: (title: string) => void }) {
  const input = useAddInput(onAdd);
  return (
    <div className="feat-tree-add">
      <input
        className="feat-tree-add-input"
        placeholder="Add a task…"
        value={input.text}
        onChange={(e) => input.setText(e.target.value)}
        onKeyDown={input.onKeyDown}
      />
    </div>
  );
}
