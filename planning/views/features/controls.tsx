// Small controls the planning views share: the done tick, the priority dot, the header
// toggles, the modal frame of the create dialogs and the page of a record that is gone.
import { useRef } from "react";
import { useModalFocus } from "../../../ui/shell/useModalFocus";
import type { KeyboardEvent, ReactNode } from "react";
import type { Priority, Task } from "../../model/records";
import { priorityTips } from "../../model/vocabularies";
import { Icon } from "../../../ui/shell/icons";
import { nextPriority, priorityDotColors } from "../prefs/display";
import { toggledDone } from "./tables";

/** A handler that keeps the click from reaching the row or card around the control. */
export const stopThen = (fn: () => void) => (e: { stopPropagation(): void }) => {
  e.stopPropagation();
  fn();
};

/** With `labels` (the bug lists' "Reopen bug" and "Mark fixed") it is announced as a checkbox. */
export function DoneCheck({ task, onChange, labels }: { task: Task; onChange: (task: Task) => void; labels?: { done: string; open: string } }) {
  const done = task.status === "done";
  const label = done ? labels?.done ?? "Mark not done" : labels?.open ?? "Mark done";
  return (
    <button
      type="button"
      className={`todo-check${done ? " on" : ""}`}
      role={labels ? "checkbox" : undefined}
      aria-checked={labels ? done : undefined}
      aria-label={label}
      data-tip={labels ? label : undefined}
      onClick={stopThen(() => onChange(toggledDone(task)))}
    >
      {done && <Icon name="check" size={12} />}
    </button>
  );
}

/** The dot that moves a priority one step along low, med, high; an unknown one shows as low. */
export function PriorityDot<T extends { priority: Priority }>({ record, onChange }: { record: T; onChange: (record: T) => void }) {
  const priority = priorityTips[record.priority] ? record.priority : "low";
  return (
    <button
      type="button"
      className="task-prio"
      aria-label={priorityTips[priority]}
      data-tip={priorityTips[priority]}
      onClick={stopThen(() => onChange({ ...record, priority: nextPriority(record.priority) }))}
    >
      <span className="prio-dot" style={{ background: priorityDotColors[priority] }} />
    </button>
  );
}

export function LayoutSwitch({ layout, onChange }: { layout: "board" | "table"; onChange: (layout: "board" | "table") => void }) {
  return (
    <div className="seg" role="group">
      <button type="button" className={layout === "board" ? "on" : ""} data-tip="Board view" onClick={() => onChange("board")}>
        <Icon name="columns" size={14} /> Board
      </button>
      <button type="button" className={layout === "table" ? "on" : ""} data-tip="Table view" onClick={() => onChange("table")}>
        <Icon name="list" size={14} /> Table
      </button>
    </div>
  );
}

/** An eye toggle: pressed and active while on. */
export function ShowToggle(props: { on: boolean; label: string; tips: { on: string; off: string }; onToggle: () => void }) {
  return (
    <button
      type="button"
      className={`btn btn-ghost${props.on ? " is-active" : ""}`}
      aria-pressed={props.on}
      data-tip={props.on ? props.tips.on : props.tips.off}
      onClick={props.onToggle}
    >
      <Icon name={props.on ? "eye" : "eye-off"} size={14} /> {props.label}
    </button>
  );
}

/** "Short view" while full, "Full view" while short. */
export function ModeToggle({ full, fullTip, onToggle }: { full: boolean; fullTip: string; onToggle: () => void }) {
  return (
    <button type="button" className="btn btn-ghost" data-tip={full ? "Switch to short view" : fullTip} onClick={onToggle}>
      <Icon name={full ? "list" : "columns"} size={14} /> {full ? "Short view" : "Full view"}
    </button>
  );
}

export function BackButton({ label, onBack }: { label: string; onBack: () => void }) {
  return (
    <button type="button" className="btn btn-ghost rel-back" onClick={onBack}>
      <Icon name="chevron-down" size={14} style={{ transform: "rotate(90deg)" }} /> {label}
    </button>
  );
}

/** The page of a record that no longer exists: only the way back and a line saying so. */
export function MissingRecordPage(props: { className: string; backLabel: string; icon: string; message: string; onBack: () => void }) {
  return (
    <div className={`tool-view ${props.className}`}>
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="rel-detail-bar">
            <BackButton label={props.backLabel} onBack={props.onBack} />
          </div>
          <div className="tool-empty">
            <Icon name={props.icon} size={28} />
            <p>{props.message}</p>
          </div>
        </div>
      </div>
    </div>
  );
}

export interface CreateDialogProps {
  title: string;
  subtitle: string;
  icon: string;
  submitLabel: string;
  canSubmit: boolean;
  onSubmit: () => void;
  onClose: () => void;
  children: ReactNode;
}

/** The frame of a create dialog on a centred scrim; a click on the scrim closes it like Cancel. */
export function CreateDialog({ title, subtitle, icon, submitLabel, canSubmit, onSubmit, onClose, children }: CreateDialogProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  return (
    <div className="scrim center" onClick={onClose}>
      <div ref={modal} className="composer-modal rel-modal" role="dialog" aria-label={title} style={{ width: "min(520px, 94vw)" }} onClick={(e) => e.stopPropagation()}>
        <div className="rel-modal-head">
          <span className="rel-modal-icon" style={{ background: "var(--accent)" }}>
            <Icon name={icon} size={16} />
          </span>
          <div>
            <h2>{title}</h2>
            <p>{subtitle}</p>
          </div>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        <div className="rel-modal-body">{children}</div>
        <div className="rel-modal-foot">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn btn-primary" disabled={!canSubmit} onClick={onSubmit}>
            {submitLabel}
          </button>
        </div>
      </div>
    </div>
  );
}

/** A text input that submits on Enter, with its primary button; the button waits for text. */
export function AddInputRow(props: {
  className: string;
  placeholder: string;
  buttonLabel: string;
  input: { text: string; setText(text: string): void; submit(): void; onKeyDown(e: KeyboardEvent): void; blank: boolean };
}) {
  const { input } = props;
  return (
    <div className={props.className}>
      <input className="input-text" placeholder={props.placeholder} value={input.text} onChange={(e) => input.setText(e.target.value)} onKeyDown={input.onKeyDown} />
      <button type="button" className="btn btn-primary" disabled={input.blank} onClick={input.submit}>
        <Icon name="plus" size={14} /> {props.buttonLabel}
      </button>
    </div>
  );
}
