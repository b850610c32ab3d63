// The "New bug" form: a bug of the active product filed into an open bugfix of one of its releases.
import { useState } from "react";
import type { Bugfix, Priority, Release, Task } from "../../model/records";
import { priorities, priorityLabels } from "../../model/vocabularies";
import { bugfixOfRelease, bugsOfBugfix, nextRelease, releasesOfProduct, sortReleases } from "../../rules/releases";
import { nextTaskOrder } from "../../rules/tasks";
import { useEscapeKey } from "../../../ui/shell/useEscapeKey";
import { useToastStore } from "../../../ui/stores";
import { CreateDialog } from "../features/controls";
import { made } from "../features/featureRecords";
import { useFocusStore } from "../features/focus";
import { current, useActiveWorkspace, useAllBugfixes, useAllReleases, usePlanningWrites } from "../features/planningData";
import { releaseOptionLabel } from "../features/tables";
import "../features/planningViews.css";

export interface NewBugDialogProps {
  onClose: () => void;
  onCreated?: (bugId: string) => void;
}

/** The product's releases whose bugfix is open, in roadmap order. */
export function bugReleases(releases: readonly Release[], bugfixes: readonly Bugfix[], productId: string): Release[] {
  return sortReleases(releasesOfProduct(releases, productId)).filter((r) => bugfixOfRelease(bugfixes, r.id)?.status === "open");
}

/** The focus release when it is offered, else the next release among them, else the first. */
export function defaultBugRelease(offered: readonly Release[], focusReleaseId: string | null): string {
  const focus = offered.find((r) => r.id === focusReleaseId);
  return (focus ?? nextRelease(offered) ?? offered[0])?.id ?? "";
}

export function NewBugDialog({ onClose, onCreated }: NewBugDialogProps) {
  const { productId } = useActiveWorkspace();
  const writes = usePlanningWrites();
  const focus = useFocusStore();
  const releases = useAllReleases();
  const bugfixes = useAllBugfixes();
  const offered = productId === null ? [] : bugReleases(releases, bugfixes, productId);
  const [title, setTitle] = useState("");
  const [releaseId, setReleaseId] = useState(() => defaultBugRelease(offered, focus.getState().release(productId)));
  const [priority, setPriority] = useState<Priority>("med");
  const [notes, setNotes] = useState("");
  useEscapeKey(onClose);
  const canAdd = offered.length > 0 && releaseId !== "" && title.trim() !== "";

  const create = () => {
    const text = title.trim();
    if (text === "" || productId === null || releaseId === "") return;
    const bugfix = bugfixOfRelease(current.bugfixes(), releaseId);
    if (!bugfix) return useToastStore.getState().error("That release has no open bugfix to file into.");
    const all = current.tasks();
    const make = made();
    const note = notes.trim();
    const bug: Task = {
      id: make.id,
      productId,
      bugfixId: bugfix.id,
      title: text,
      ...(note !== "" ? { notes: note } : {}),
      status: "todo",
      priority,
      todos: [],
      createdAt: make.now,
      order: nextTaskOrder(bugsOfBugfix(all, bugfix.id)),
    };
    writes.tasks([...all, bug]);
    onCreated?.(bug.id);
    onClose();
  };

  return (
    <CreateDialog
      title="New bug"
      subtitle="A defect to fix, filed into a release's bugfix."
      icon="bug"
      submitLabel="Add bug"
      canSubmit={canAdd}
      onSubmit={create}
      onClose={onClose}
    >
      {offered.length === 0 ? (
        <p className="tool-empty-line">No release with an open bugfix yet. Create a release first, then file bugs into it.</p>
      ) : (
        <>
          <label className="field" htmlFor="bug-title">
            <span>Bug</span>
            <input
              id="bug-title"
              className="input-text"
              autoFocus
              placeholder="e.g. Snapshot restore drops the cursor"
              value={title}
              onChange={(e) => setTitle(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") {
                  e.preventDefault();
                  create();
                }
              }}
            />
          </label>
          <div className="field-row">
            <label className="field" htmlFor="bug-rel">
              <span>Release</span>
              <select id="bug-rel" className="input-select" value={releaseId} onChange={(e) => setReleaseId(e.target.value)}>
                {offered.map((r) => (
                  <option key={r.id} value={r.id}>
                    {releaseOptionLabel(r)}
                  </option>
                ))}
              </select>
            </label>
            <label className="field" htmlFor="bug-prio">
              <span>Priority</span>
              <select id="bug-prio" className="input-select" value={priority} onChange={(e) => setPriority(e.target.value as Priority)}>
                {priorities.map((p) => (
                  <option key={p} value={p}>
                    {priorityLabels[p]}
                  </option>
                ))}
              </select>
            </label>
          </div>
          <label className="field" htmlFor="bug-notes">
            <span>Notes</span>
            <textarea
              id="bug-notes"
              className="input-text"
              rows={3}
              placeholder="Steps to reproduce, expected vs. actual…"
              value={notes}
              onChange={(e) => setNotes(e.target.value)}
            />
          </label>
        </>
      )}
    </CreateDialog>
  );
}
