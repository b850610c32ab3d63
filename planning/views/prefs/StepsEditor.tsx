// The steps ("to-dos") of one task: tick, edit, remove and append. The caller saves the task.
import { useEffect, useState, type ReactNode } from "react";
import type { Step, Task } from "../../model/records";
import { Icon } from "../../../ui/shell/icons";
import "./prefs.css";

function steps(task: Task): Step[] {
  return Array.isArray(task.todos) ? task.todos : [];
}

function StepText({ step, onCommit }: { step: Step; onCommit(text: string): void }) {
  const [text, setText] = useState(step.text);
  useEffect(() => setText(step.text), [step.text]);
  return (
    <input
      className="input steps-text"
      value={text}
      aria-label="Step"
      onChange={(e) => setText(e.target.value)}
      onBlur={() => {
        const trimmed = text.trim();
        // The same text puts the stored one back, so stray spaces never linger in the field.
        if (trimmed === step.text) setText(step.text);
        onCommit(trimmed);
      }}
    />
  );
}

export function StepsEditor({
  task,
  onChange,
  renderTodoAction,
}: {
  task: Task;
  onChange(task: Task): void;
  renderTodoAction?(step: Step): ReactNode;
}) {
  const [draft, setDraft] = useState("");
  const list = steps(task);
  const write = (todos: Step[]) => onChange({ ...task, todos });
  const replace = (id: string, change: (step: Step) => Step | null) =>
    write(list.flatMap((step) => (step.id === id ? [change(step)].filter((s): s is Step => s !== null) : [step])));

  return (
    <div className="steps">
      {list.map((step) => (
        <div key={step.id} className={`steps-row${step.done ? " is-done" : ""}`}>
          <button
            type="button"
            className={`steps-tick${step.done ? " is-on" : ""}`}
            aria-label={step.done ? "Mark not done" : "Mark done"}
            aria-pressed={step.done}
            onClick={() => replace(step.id, (s) => ({ ...s, done: !s.done }))}
          >
            {step.done && <Icon name="check" size={12} />}
          </button>
          <StepText
            step={step}
            onCommit={(text) => {
              if (text === "") replace(step.id, () => null);
              else if (text !== step.text) replace(step.id, (s) => ({ ...s, text }));
            }}
          />
          {renderTodoAction?.(step)}
          <button
            type="button"
            className="btn btn-icon btn-ghost"
            data-tip="Remove"
            aria-label="Remove step"
            onClick={() => replace(step.id, () => null)}
          >
            <Icon name="trash" size={13} />
          </button>
        </div>
      ))}
      <div className="steps-row steps-add">
        <Icon name="plus" size={13} />
        <input
          className="input steps-text"
          placeholder="Add a step…"
          aria-label="Add a step"
          value={draft}
          onChange={(e) => setDraft(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== "Enter") return;
            const text = draft.trim();
            if (text === "") return;
            write([...list, { id: crypto.randomUUID(), text, done: false }]);
            setDraft("");
          }}
        />
      </div>
    </div>
  );
}
