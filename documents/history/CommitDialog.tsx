// "Commit changes": pick changed files, write a message, commit them with git.
import { useState, useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { Icon, useEscapeKey } from "../graph/viewKit";
import type { GitStatusEntry } from "../service/ports";

export interface CommitDialogProps {
  branch: string | null;
  changes: readonly GitStatusEntry[];
  onClose: () => void;
  onCommit: (files: string[], message: string) => void;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function CommitDialog({ branch, changes, onClose, onCommit }: CommitDialogProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useEscapeKey(onClose);
  // Selection order is kept: a file chosen again goes to the end.
  const [selected, setSelected] = useState<string[]>(() => changes.map((c) => c.relpath));
  const [message, setMessage] = useState("");
  const toggle = (relpath: string) =>
    setSelected((list) => (list.includes(relpath) ? list.filter((p) => p !== relpath) : [...list, relpath]));
  const canCommit = selected.length > 0 && message.trim() !== "";

  return (
    <div className="scrim center" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={modal} className="composer-modal commit-modal" role="dialog" aria-label="Commit changes" style={{ width: "min(640px, 94vw)", maxHeight: "82vh" }}>
        <div className="composer-head" style={{ background: "transparent", borderBottom: "1px solid var(--line)" }}>
          <span className="ch-ic" style={{ background: "var(--accent)" }}>
            <Icon name="git-branch" size={18} />
          </span>
          <div>
            <h2>Commit changes</h2>
            <div className="sub">
              on {branch ?? "HEAD"} · {plural(changes.length, "changed file", "changed files")}
            </div>
          </div>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        {changes.length === 0 ? (
          <div className="empty-hint">Working tree clean — nothing to commit.</div>
        ) : (
          <div className="commit-rows">
            {changes.map((c) => {
              const on = selected.includes(c.relpath);
              return (
                <div
                  key={c.relpath}
                  className={on ? "commit-row on" : "commit-row"}
                  role="checkbox"
                  aria-checked={on}
                  tabIndex={0}
                  onClick={() => toggle(c.relpath)}
                  onKeyDown={(e) => {
                    if (e.key === " " || e.key === "Enter") {
                      e.preventDefault();
                      toggle(c.relpath);
                    }
                  }}
                >
                  <span className="checkbox">{on && <Icon name="check" />}</span>
                  <span className="cr-name">{c.relpath}</span>
                  <span className="cr-stat">
                    <span className="stat-add">+{c.additions}</span> <span className="stat-del">−{c.deletions}</span>
                  </span>
                </div>
              );
            })}
          </div>
        )}
        <div className="composer-foot">
          <textarea
            className="input-text"
            placeholder="Commit message"
            aria-label="Commit message"
            value={message}
            onChange={(e) => setMessage(e.target.value)}
          />
          <div className="commit-foot-row">
            <span className="muted">
              {selected.length} of {changes.length} selected
            </span>
            <span className="spacer" />
            <button type="button" className="btn btn-ghost" onClick={onClose}>
              Cancel
            </button>
            <button type="button" className="btn btn-primary" disabled={!canCommit} onClick={() => onCommit(selected, message.trim())}>
              <Icon name="git-branch" /> Commit
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
