// The writing assist: the menu of actions and the modal that runs one and offers the result.
import { useEffect, useRef, useState } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { createPortal } from "react-dom";
import { assistActionLabels, assistActions, type AssistAction, type AssistRequest } from "../model/assist";
import { Icon, useEscapeKey } from "../graph/viewKit";

export function AssistMenu({
  onPick,
  label = "Assist",
  actions = assistActions,
}: {
  onPick: (action: AssistAction) => void;
  label?: string;
  actions?: ReadonlyArray<{ id: AssistAction; label: string }>;
}) {
  const button = useRef<HTMLButtonElement>(null);
  const [at, setAt] = useState<{ top: number; right: number } | null>(null);
  const open = () => {
    const b = button.current!.getBoundingClientRect();
    setAt({ top: b.bottom + 4, right: window.innerWidth - b.right });
  };
  return (
    <>
      <button ref={button} type="button" className="btn btn-ghost" title="LLM assist" onClick={() => (at ? setAt(null) : open())}>
        <Icon name="sparkles" /> <span className="bar-label">{label}</span> <Icon name="chevron-down" />
      </button>
      {at &&
        createPortal(
          <>
            <div className="menu-scrim" style={{ position: "fixed", inset: 0 }} onClick={() => setAt(null)} />
            <div className="row-menu" role="menu" style={{ position: "fixed", top: at.top, right: at.right }}>
              {actions.map((a) => (
                <button
                  key={a.id}
                  type="button"
                  role="menuitem"
                  className="row-menu-item"
                  onClick={() => {
                    setAt(null);
                    onPick(a.id);
                  }}
                >
                  <Icon name="sparkles" size={14} />
                  {a.label}
                </button>
              ))}
            </div>
          </>,
          document.body,
        )}
    </>
  );
}

type RunState = { kind: "loading" } | { kind: "ready" } | { kind: "error"; message: string };

export interface AssistModalProps {
  request: AssistRequest;
  title?: string;
  onAccept: (text: string) => void;
  onClose: () => void;
  run: (request: AssistRequest) => Promise<string>;
}

export function AssistModal({ request, title, onAccept, onClose, run }: AssistModalProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useEscapeKey(onClose);
  const [state, setState] = useState<RunState>({ kind: "loading" });
  const [suggestion, setSuggestion] = useState("");
  const [attempt, setAttempt] = useState(0);
  const runs = useRef(0);
  // The caller's function may be new on every render of its view; only a new request or
  // Regenerate asks again, so a suggestion being edited is not replaced by another answer.
  const runner = useRef(run);
  runner.current = run;

  // Only the latest run's answer or error is shown.
  useEffect(() => {
    const mine = ++runs.current;
    setState({ kind: "loading" });
    Promise.resolve()
      .then(() => runner.current(request))
      .then(
        (text) => {
          if (mine !== runs.current) return;
          setSuggestion(text);
          setState({ kind: "ready" });
        },
        (err: unknown) => {
          if (mine !== runs.current) return;
          setState({ kind: "error", message: err instanceof Error ? err.message : String(err) });
        },
      );
  }, [request, attempt]);

  const hasOriginal = request.text.trim() !== "";
  return (
    <div className="scrim center" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={modal}
        className="composer-modal assist-modal"
        role="dialog"
        aria-label="Assist"
        style={{ width: "min(900px, 96vw)", maxHeight: "88vh" }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="composer-head">
          <div>
            <h2>Assist · {assistActionLabels[request.action]}</h2>
            {title && <div className="sub">{title}</div>}
          </div>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        <div className="assist-cols" style={{ display: "grid", gridTemplateColumns: hasOriginal ? "1fr 1fr" : "1fr", gap: 12 }}>
          {hasOriginal && (
            <div>
              <div className="muted">Original</div>
              <div className="assist-original" style={{ whiteSpace: "pre-wrap" }}>
                {request.text}
              </div>
            </div>
          )}
          <div>
            <div className="muted">Suggestion</div>
            {state.kind === "loading" && (
              <div className="assist-loading">
                <span className="pulse-dot" /> Generating with LM Studio…
              </div>
            )}
            {state.kind === "ready" && (
              <textarea className="input-text" aria-label="Suggestion" value={suggestion} onChange={(e) => setSuggestion(e.target.value)} />
            )}
            {state.kind === "error" && (
              <div className="assist-error" role="alert">
                <Icon name="alert-triangle" /> {state.message}
              </div>
            )}
          </div>
        </div>
        <div className="dialog-foot">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Discard
          </button>
          <button type="button" className="btn btn-ghost" disabled={state.kind === "loading"} onClick={() => setAttempt((n) => n + 1)}>
            Regenerate
          </button>
          <button
            type="button"
            className="btn btn-primary"
            disabled={state.kind !== "ready" || suggestion.trim() === ""}
            onClick={() => onAccept(suggestion)}
          >
            Accept
          </button>
        </div>
      </div>
    </div>
  );
}
