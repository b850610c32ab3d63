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

/** The status letters git gives a path with unmerged entries. */
const CONFLICT_CODES = new Set(["DD", "AU", "UD", "UA", "DU", "AA", "UU"]);

/** A file git still holds in conflict: staging it would mark it resolved, markers and all. */
export function isConflicted(entry: GitStatusEntry): boolean {
  return CONFLICT_CODES.has(entry.code);
}

/** "on main", or "detached at 1a2b3c4" as the docs service names a detached head. */
export function branchPhrase(branch: string | null): string {
  if (branch !== null && branch.startsWith("detached at ")) return branch;
  return `on ${branch ?? "HEAD"}`;
}

export function CommitDialog({ branch, changes, onClose, onCommit }: CommitDialogProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useEscapeKey(onClose);
  const conflicted = changes.filter(isConflicted).map((c) => c.relpath);
  // Selection order is kept: a file chosen again goes to the end. Conflicted files are never chosen.
  const [selected, setSelected] = useState<string[]>(() => changes.filter((c) => !isConflicted(c)).map((c) => c.relpath));
  const [message, setMessage] = useState("");
  const toggle = (relpath: string) => {
    if (conflicted.includes(relpath)) return;
    setSelected((list) => (list.includes(relpath) ? list.filter((p) => p !== relpath) : [...list, relpath]));
  };
  // The list can be read again while the dialog is open (a merge that began meanwhile): a file
  // that is conflicted now is never committed, whatever was chosen before.
  const chosen = selected.filter((p) => !conflicted.includes(p));
  const canCommit = chosen.length > 0 && message.trim() !== "";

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
              {branchPhrase(branch)} · {plural(changes.length, "changed file", "changed files")}
            </div>
          </div>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        {conflicted.length > 0 && (
          <div className="dd-warn commit-conflicts" role="alert">
            <Icon name="alert-triangle" />
            <span>
              A merge is in progress. These files still have conflicts and are left out: {conflicted.join(", ")}. Resolve them and
              conclude the merge with git.
            </span>
          </div>
        )}
        {changes.length === 0 ? (
          <div className="empty-hint">Working tree clean — nothing to commit.</div>
        ) : (
          <div className="commit-rows">
            {changes.map((c) => {
              const on = chosen.includes(c.relpath);
              const conflict = isConflicted(c);
              return (
                <div
                  key={c.relpath}
                  className={on ? "commit-row on" : conflict ? "commit-row conflict" : "commit-row"}
                  role="checkbox"
                  aria-checked={on}
                  aria-disabled={conflict || undefined}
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
                    {conflict && <span className="stat-del">conflict </span>}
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
              {chosen.length} of {changes.length} selected
            </span>
            <span className="spacer" />
            <button type="button" className="btn btn-ghost" onClick={onClose}>
              Cancel
            </button>
            <button type="button" className="btn btn-primary" disabled={!canCommit} onClick={() => onCommit(chosen, message.trim())}>
              <Icon name="git-branch" /> Commit
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
