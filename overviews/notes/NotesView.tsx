// The Notes page of the active product: filter chips, cards or table, and the note editor.
import { useCallback, useEffect, useMemo, useState } from "react";
import { buildDoc, storedText, useDocsStore, type Doc } from "../../documents";
import {
  tasksOfProduct,
  featuresOfProduct,
  releasesOfProduct,
  useFeaturesStore,
  useReleasesStore,
  useTasksStore,
} from "../../planning";
import { useServices } from "../../ui/stores/services";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { NoProductView } from "../../ui/frame/nav";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import { usePendingCreateStore, useToastStore } from "../../ui/stores";
import { useActiveProduct } from "./activeProduct";
import { NoteEditor } from "./NoteEditor";
import "./capture.css";
import {
  draftOfNote,
  formatShortDate,
  NEW_NOTE_DRAFT,
  newNotePath,
  newNoteText,
  noteScopeLabels,
  noteScopeTypes,
  notesFolder,
  notesOf,
  noteTagLabels,
  resolveNoteTitle,
  scopeOptions,
  scopePillLabel,
  updateNoteText,
  type Note,
  type NoteDraft,
  type NoteScopeType,
  type ScopeRecords,
} from "./notes";

export interface NotesViewProps {
  productDocs: readonly Doc[];
  confirm(options: ConfirmOptions): Promise<boolean>;
  /** A fresh UUID; injectable for tests. */
  uuid?: () => string;
}

type Filter = "all" | NoteScopeType;

function ScopePill({ note, records }: { note: Note; records: ScopeRecords }) {
  return (
    <span className={`note-scope-pill scope-${note.meta.scopeType}`}>{scopePillLabel(note.meta, records)}</span>
  );
}

export function NotesView({ productDocs, confirm, uuid = () => crypto.randomUUID() }: NotesViewProps) {
  const services = useServices();
  const { workspace, productId, product } = useActiveProduct();
  const releases = useReleasesStore((s) => s.items);
  const features = useFeaturesStore((s) => s.items);
  const tasks = useTasksStore((s) => s.items);
  const pending = usePendingCreateStore((s) => s.pending);
  const [mode, setMode] = useState<"cards" | "table">("cards");
  const [filter, setFilter] = useState<Filter>("all");
  const [draft, setDraft] = useState<NoteDraft | null>(null);

  useEffect(() => {
    if (usePendingCreateStore.getState().take("note")) setDraft(NEW_NOTE_DRAFT);
  }, [pending]);

  const docRoot = product?.docRoot ?? "";
  const records: ScopeRecords = useMemo(() => {
    const id = productId ?? "";
    return {
      product,
      releases: releasesOfProduct(releases, id),
      features: featuresOfProduct(features, id),
      tasks: tasksOfProduct(tasks, id),
    };
  }, [product, productId, releases, features, tasks]);
  const options = useMemo(() => scopeOptions(records), [records]);
  const notes = useMemo(() => notesOf(productDocs, docRoot), [productDocs, docRoot]);
  const shown = filter === "all" ? notes : notes.filter((n) => n.meta.scopeType === filter);

  const save = useCallback(async () => {
    if (!draft || !workspace) return;
    const title = resolveNoteTitle(draft.title, draft.body);
    const docs = useDocsStore.getState();
    try {
      if (draft.relpath !== null) {
        const stored = productDocs.find((d) => d.relpath === draft.relpath);
        if (!stored) return;
        const text = updateNoteText(storedText(stored), { ...draft, title });
        await services.docs.saveDoc(workspace.path, stored.relpath, text);
        docs.applyExternalChange(buildDoc({ path: stored.path, relpath: stored.relpath, raw: text }));
      } else {
        const path = newNotePath(docRoot, title, uuid());
        const text = newNoteText({
          title,
          body: draft.body.trim(),
          now: Date.now(),
          scopeType: draft.scopeType,
          scopeRef: draft.scopeRef,
          tag: draft.tag,
        });
        await services.docs.createFolder(workspace.path, notesFolder(docRoot));
        docs.applyExternalChange(await services.docs.createDoc(workspace.path, path, text));
      }
      setDraft(null);
    } catch (err) {
      useToastStore.getState().error(errorText(err));
    }
  }, [draft, workspace, productDocs, services, docRoot, uuid]);

  const remove = useCallback(async () => {
    const relpath = draft?.relpath;
    if (!relpath) return;
    const yes = await confirm({
      title: "Delete note?",
      message: "Permanently delete this note file. This cannot be undone.",
      confirmLabel: "Delete",
      danger: true,
    });
    if (!yes || !workspace) return;
    try {
      await services.docs.deleteDoc(workspace.path, relpath);
      useDocsStore.getState().applyRemoval(relpath);
      setDraft(null);
      useToastStore.getState().show("Deleted note", "trash");
    } catch (err) {
      useToastStore.getState().error(errorText(err));
    }
  }, [draft, workspace, confirm, services]);

  if (productId === null) return <NoProductView eyebrow="Per product" title="Notes" />;

  const open = (note: Note) => setDraft(draftOfNote(note));

  return (
    <div className="tool-view notes-view">
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Per product</div>
              <h1 className="tool-title">Notes</h1>
              <div className="tool-sub">
                {notes.length} {notes.length === 1 ? "note" : "notes"} · ideas, decisions, and research
              </div>
            </div>
            <div className="tool-head-actions">
              <div className="seg">
                <button type="button" className={mode === "cards" ? "on" : ""} aria-pressed={mode === "cards"} onClick={() => setMode("cards")}>
                  Cards
                </button>
                <button type="button" className={mode === "table" ? "on" : ""} aria-pressed={mode === "table"} onClick={() => setMode("table")}>
                  Table
                </button>
              </div>
              <button type="button" className="btn btn-primary" onClick={() => setDraft(NEW_NOTE_DRAFT)}>
                <Icon name="plus" size={14} /> New note
              </button>
            </div>
          </div>
          <div className="note-chips">
            {(["all", ...noteScopeTypes] as Filter[]).map((f) => (
              <button key={f} type="button" className={`note-chip${filter === f ? " on" : ""}`} onClick={() => setFilter(f)}>
                {f === "all" ? "All" : noteScopeLabels[f]}
              </button>
            ))}
          </div>
          {shown.length === 0 ? (
            <div className="tool-empty">
              <Icon name="book" size={28} />
              <p>{filter === "all" ? "No notes yet. Write the first one." : "No notes with this scope."}</p>
            </div>
          ) : mode === "cards" ? (
            <div className="note-cards">
              {shown.map((note) => (
                <button key={note.doc.relpath} type="button" className="note-card" onClick={() => open(note)}>
                  <div className="note-card-top">
                    <ScopePill note={note} records={records} />
                    <span className={`note-tag-dot tag-${note.meta.tag}`} />
                    <span className="note-tag-label">{note.meta.tag}</span>
                    <span className="note-date">{formatShortDate(note.meta.created)}</span>
                  </div>
                  <div className="note-card-title">{note.meta.title || "Untitled note"}</div>
                  <div className="note-card-body">{note.meta.body.trim() || "Empty note."}</div>
                </button>
              ))}
            </div>
          ) : (
            <table className="note-table">
              <thead>
                <tr>
                  <th>Note</th>
                  <th>Scope</th>
                  <th>Tag</th>
                  <th>Updated</th>
                </tr>
              </thead>
              <tbody>
                {shown.map((note) => (
                  <tr key={note.doc.relpath} onClick={() => open(note)}>
                    <td>{note.meta.title || "Untitled note"}</td>
                    <td>
                      <ScopePill note={note} records={records} />
                    </td>
                    <td>
                      <span className={`note-tag-dot tag-${note.meta.tag}`} /> {noteTagLabels[note.meta.tag]}
                    </td>
                    <td>{formatShortDate(note.meta.created)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </div>
      </div>
      {draft && (
        <NoteEditor
          draft={draft}
          setDraft={setDraft}
          scopeOptions={options}
          onSave={() => void save()}
          onDelete={draft.relpath !== null ? () => void remove() : undefined}
        />
      )}
    </div>
  );
}
