// Notes tied to the release: written here, picked from the product's notes, or released back
// to the product. A note belongs to the release through its frontmatter scope.
import { useState } from "react";
import {
  readBack,
  storedText,
  buildDoc,
  isNotePath,
  newNoteText,
  noteMeta,
  notesFolder,
  scopeNoteToRelease,
  useDocsStore,
  type Doc,
  type Note,
} from "../../../documents";
import type { Release } from "../../model/records";
import { productSlug } from "../../rules/products";
import { useServices } from "../../../ui/stores/services";
import { errorText } from "../../../ui/shell/errorText";
import { Icon } from "../../../ui/shell/icons";
import { useToastStore, useWorkspaceStore } from "../../../ui/stores";
import { Picker } from "./Picker";
import { keyLabel } from "../../../ui/shell/keyNames";
import { cutText } from "../../../ui/shell/cutText";

export interface ReleaseNotesSectionProps {
  release: Release;
  productDocs: readonly Doc[];
  docRoot: string;
  onOpenDoc: (doc: Doc) => void;
}

/** The product's unarchived notes: those of this release, newest first, and the rest. */
export function releaseNotes(docs: readonly Doc[], docRoot: string, releaseId: string) {
  const listed = docs.filter((doc) => isNotePath(doc.relpath, docRoot));
  readBack(listed);
  const notes: Note[] = listed
    .map((doc) => ({ doc, meta: noteMeta(doc.raw) }))
    .filter((note) => !note.meta.archived);
  const linked = notes.filter((n) => n.meta.release === releaseId).sort((a, b) => b.meta.created - a.meta.created);
  return { linked, candidates: notes.filter((n) => n.meta.release !== releaseId) };
}

/** The new note's file: in the notes folder, named by the slug of its title and 8 characters of a UUID. */
export function releaseNotePath(docRoot: string, title: string, uuid: string): string {
  return `${notesFolder(docRoot)}/${productSlug(title)}-${uuid.slice(0, 8)}.md`;
}

const noteTitle = (note: Note) => note.meta.title || "Untitled note";

export function ReleaseNotesSection({ release, productDocs, docRoot, onOpenDoc }: ReleaseNotesSectionProps) {
  const services = useServices();
  const [composing, setComposing] = useState(false);
  const [picking, setPicking] = useState(false);
  const [text, setText] = useState("");
  const { linked, candidates } = releaseNotes(productDocs, docRoot, release.id);
  const fail = (err: unknown) => useToastStore.getState().error(errorText(err));

  const addNote = async () => {
    const body = text.trim();
    const ws = useWorkspaceStore.getState().workspace?.path;
    if (body === "" || !ws) return;
    const title = cutText(body.split(/\r?\n/)[0], 80);
    const folder = notesFolder(docRoot);
    const path = releaseNotePath(docRoot, title, crypto.randomUUID());
    try {
      await services.docs.createFolder(ws, folder);
      const doc = await services.docs.createDoc(ws, path, newNoteText({ title, body, now: Date.now(), release: release.id }));
      useDocsStore.getState().applyExternalChange(doc);
      setText("");
      setComposing(false);
    } catch (err) {
      fail(err);
    }
  };

  /** Rewrites the note's scope; true when the write went through. */
  const rescope = async (note: Note, releaseId: string | null): Promise<boolean> => {
    const ws = useWorkspaceStore.getState().workspace?.path;
    if (!ws) return false;
    try {
      const raw = scopeNoteToRelease(storedText(note.doc), releaseId);
      await services.docs.saveDoc(ws, note.doc.relpath, raw);
      useDocsStore.getState().applyExternalChange(buildDoc({ path: note.doc.path, relpath: note.doc.relpath, raw }));
      return true;
    } catch (err) {
      fail(err);
      return false;
    }
  };

  return (
    <div className="rel-detail-card rel-notes">
      <div className="rel-card-head">
        <h3>Notes</h3>
        <span className="rel-head-actions">
          <button type="button" className="btn btn-ghost" onClick={() => setComposing(!composing)}>
            <Icon name="pencil" size={14} /> Write note
          </button>
          {candidates.length > 0 && (
            <button type="button" className="btn btn-ghost" onClick={() => setPicking(!picking)}>
              <Icon name="plus" size={14} /> Add from notes
            </button>
          )}
        </span>
      </div>
      {composing && (
        <div className="rel-note-composer">
          <textarea
            className="input-text"
            rows={3}
            autoFocus
            placeholder="Write a note… (markdown, [[links]], and - [ ] todos)"
            value={text}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
                e.preventDefault();
                void addNote();
              }
            }}
          />
          <div className="rel-note-foot">
            <span className="hint">{keyLabel("⌘↵")} to add · linked to this release</span>
            <button type="button" className="btn btn-primary" disabled={text.trim() === ""} onClick={() => void addNote()}>
              <Icon name="plus" size={14} /> Add note
            </button>
          </div>
        </div>
      )}
      {picking && candidates.length > 0 && (
        <Picker
          items={candidates}
          placeholder="Find a note…"
          title={noteTitle}
          keyOf={(n) => n.doc.relpath}
          row={(n) => (
            <>
              <Icon name="book" size={12} /> {noteTitle(n)}
              {n.meta.scopeType === "release" && n.meta.release && <span className="rel-moves"> moves here</span>}
            </>
          )}
          onPick={(n) => {
            setPicking(false);
            void rescope(n, release.id);
          }}
        />
      )}
      {linked.length === 0 && !composing && !picking && <p className="rel-section-empty tool-empty-line">No notes on this release yet.</p>}
      {linked.map((n) => (
        <div key={n.doc.relpath} className="rel-linked-row rel-note-item">
          <Icon name="book" size={12} />
          <button type="button" className="rel-linked-title" onClick={() => onOpenDoc(n.doc)}>
            {noteTitle(n)}
          </button>
          <button type="button" aria-label="Open note in editor" data-tip="Open in editor" onClick={() => onOpenDoc(n.doc)}>
            <Icon name="external" size={12} />
          </button>
          <button
            type="button"
            aria-label="Remove note from this release"
            data-tip="Remove from this release"
            onClick={async () => {
              if (await rescope(n, null)) useToastStore.getState().show("Removed note from release");
            }}
          >
            <Icon name="trash" size={12} />
          </button>
        </div>
      ))}
    </div>
  );
}
