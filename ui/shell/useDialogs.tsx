// The shared confirm and prompt dialogs. Each `useDialogs` instance holds at most one pending
// prompt and one pending confirm; a second call while one is pending answers the first as
// cancelled (null, or false) and takes its place, so no caller waits forever.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useModalFocus } from "./useModalFocus";
import { Icon } from "./icons";
import { useEscapeKey } from "./useEscapeKey";

export interface PromptOptions {
  title: string;
  label?: string;
  placeholder?: string;
  defaultValue?: string;
  /** Gets the trimmed text; an error text keeps the dialog open. */
  validate?(value: string): string | null;
  confirmLabel?: string;
}

export interface ConfirmOptions {
  title: string;
  message: string;
  confirmLabel?: string;
  danger?: boolean;
}

interface Pending<O, R> {
  options: O;
  resolve(result: R): void;
}

export interface Dialogs {
  prompt(options: PromptOptions): Promise<string | null>;
  confirm(options: ConfirmOptions): Promise<boolean>;
  dialogNode: ReactNode;
}

export function useDialogs(): Dialogs {
  const [prompting, setPrompting] = useState<Pending<PromptOptions, string | null> | null>(null);
  const [confirming, setConfirming] = useState<Pending<ConfirmOptions, boolean> | null>(null);
  const promptRef = useRef(prompting);
  const confirmRef = useRef(confirming);
  promptRef.current = prompting;
  confirmRef.current = confirming;

  // A dialog that goes away with its owner answers as cancelled.
  useEffect(
    () => () => {
      promptRef.current?.resolve(null);
      confirmRef.current?.resolve(false);
    },
    [],
  );

  const prompt = useCallback(
    (options: PromptOptions) =>
      new Promise<string | null>((resolve) => {
        promptRef.current?.resolve(null);
        const pending = { options, resolve };
        promptRef.current = pending;
        setPrompting(pending);
      }),
    [],
  );

  const confirm = useCallback(
    (options: ConfirmOptions) =>
      new Promise<boolean>((resolve) => {
        confirmRef.current?.resolve(false);
        const pending = { options, resolve };
        confirmRef.current = pending;
        setConfirming(pending);
      }),
    [],
  );

  const answerPrompt = useCallback((pending: Pending<PromptOptions, string | null>, value: string | null) => {
    pending.resolve(value);
    if (promptRef.current === pending) promptRef.current = null;
    setPrompting((current) => (current === pending ? null : current));
  }, []);

  const answerConfirm = useCallback((pending: Pending<ConfirmOptions, boolean>, value: boolean) => {
    pending.resolve(value);
    if (confirmRef.current === pending) confirmRef.current = null;
    setConfirming((current) => (current === pending ? null : current));
  }, []);

  const dialogNode = (
    <>
      {prompting && <PromptDialog key={keyOf(prompting)} pending={prompting} onAnswer={answerPrompt} />}
      {confirming && <ConfirmDialog key={keyOf(confirming)} pending={confirming} onAnswer={answerConfirm} />}
    </>
  );

  return useMemo(() => ({ prompt, confirm, dialogNode }), [prompt, confirm, dialogNode]);
}

// Each request gets a fresh dialog (its field and error start anew).
const keys = new WeakMap<object, number>();
let nextKey = 0;
function keyOf(pending: object): number {
  let key = keys.get(pending);
  if (key === undefined) keys.set(pending, (key = ++nextKey));
  return key;
}

/** The scrim, panel, heading and foot both dialogs share; a scrim click cancels. */
function DialogFrame({
  title,
  width,
  role,
  onCancel,
  confirmButton,
  children,
}: {
  title: string;
  width: number;
  role: "dialog" | "alertdialog";
  onCancel(): void;
  confirmButton: ReactNode;
  children: ReactNode;
}) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useEscapeKey(onCancel);
  return (
    <div className="scrim center dialog-scrim" onClick={onCancel}>
      <div ref={modal}
        className="modal dialog-panel"
        role={role}
        aria-modal="true"
        aria-label={title}
        style={{ width: `min(${width}px, 92vw)` }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="dialog-head">
          <h3 className="dialog-title">{title}</h3>
        </div>
        {children}
        <div className="dialog-foot">
          <span className="spacer" />
          <button type="button" className="btn btn-ghost" onClick={onCancel}>
            Cancel
          </button>
          {confirmButton}
        </div>
      </div>
    </div>
  );
}

function PromptDialog({
  pending,
  onAnswer,
}: {
  pending: Pending<PromptOptions, string | null>;
  onAnswer(pending: Pending<PromptOptions, string | null>, value: string | null): void;
}) {
  const { options } = pending;
  const [value, setValue] = useState(options.defaultValue ?? "");
  const [error, setError] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const cancel = useCallback(() => onAnswer(pending, null), [onAnswer, pending]);

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  const submit = () => {
    const text = value.trim();
    const problem = options.validate?.(text) ?? null;
    if (problem) {
      setError(problem);
      return;
    }
    onAnswer(pending, text === "" ? null : text);
  };

  return (
    <DialogFrame
      title={options.title}
      width={440}
      role="dialog"
      onCancel={cancel}
      confirmButton={
        <button type="button" className="btn btn-primary" onClick={submit}>
          {options.confirmLabel ?? "OK"}
        </button>
      }
    >
      <div className="dialog-body">
        {options.label && <p className="dialog-label">{options.label}</p>}
        <input
          ref={input}
          className="input"
          value={value}
          placeholder={options.placeholder}
          onChange={(e) => {
            setValue(e.target.value);
            setError(null);
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              submit();
            }
          }}
        />
        {error && <div className="dialog-error">{error}</div>}
      </div>
    </DialogFrame>
  );
}

function ConfirmDialog({
  pending,
  onAnswer,
}: {
  pending: Pending<ConfirmOptions, boolean>;
  onAnswer(pending: Pending<ConfirmOptions, boolean>, value: boolean): void;
}) {
  const { options } = pending;
  const button = useRef<HTMLButtonElement>(null);
  const cancel = useCallback(() => onAnswer(pending, false), [onAnswer, pending]);
  useEffect(() => button.current?.focus(), []);

  return (
    <DialogFrame
      title={options.title}
      width={420}
      role="alertdialog"
      onCancel={cancel}
      confirmButton={
        <button
          ref={button}
          type="button"
          className={`btn btn-primary${options.danger ? " danger" : ""}`}
          onClick={() => onAnswer(pending, true)}
        >
          <Icon name="check" size={14} /> {options.confirmLabel ?? "Confirm"}
        </button>
      }
    >
      <div className="dialog-body">
        <p className="dialog-message">{options.message}</p>
      </div>
    </DialogFrame>
  );
}
