// Documents linked to the release by path: created here, picked from the product's library,
// or unlinked. Missing files stay listed so a broken link can be removed.
import { useState } from "react";
import { docTypeLabels, isNotePath, newDocText, useDocsStore, type Doc, type DocType } from "../../../documents";
import type { Release } from "../../model/records";
import { productSlug } from "../../rules/products";
import { addReleaseDoc, releaseDocs, removeReleaseDoc } from "../../rules/releases";
import { useServices } from "../../../ui/stores/services";
import { errorText } from "../../../ui/shell/errorText";
import { Icon } from "../../../ui/shell/icons";
import { useToastStore, useWorkspaceStore } from "../../../ui/stores";
import { Picker } from "./Picker";

export interface ReleaseDocumentsSectionProps {
  release: Release;
  productDocs: readonly Doc[];
  docRoot: string;
  onUpdateRelease: (release: Release) => void;
  onOpenDoc: (doc: Doc) => void;
}

const CREATE_TYPES: readonly DocType[] = ["rules", "plans", "arch", "adr"];

/** Under the document root, named by the title's slug; a taken name gets 8 characters of a UUID. */
export function newReleaseDocPath(docRoot: string, title: string, productDocs: readonly Doc[], uuid: string): string {
  const at = (base: string) => (docRoot === "" ? `${base}.md` : `${docRoot}/${base}.md`);
  const base = productSlug(title);
  return productDocs.some((d) => d.relpath === at(base)) ? at(`${base}-${uuid.slice(0, 8)}`) : at(base);
}

const dot = (type: string) => <span className="doc-dot" style={{ background: `var(--t-${type})` }} />;
const typeLabel = (type: string) => docTypeLabels[type as DocType] ?? type;

export function ReleaseDocumentsSection({ release, productDocs, docRoot, onUpdateRelease, onOpenDoc }: ReleaseDocumentsSectionProps) {
  const services = useServices();
  const [creating, setCreating] = useState(false);
  const [picking, setPicking] = useState(false);
  const [title, setTitle] = useState("");
  const [type, setType] = useState<DocType>("plans");
  const linked = releaseDocs(release);
  const candidates = productDocs.filter((d) => !isNotePath(d.relpath, docRoot) && !linked.includes(d.relpath));

  const create = async () => {
    const text = title.trim();
    const ws = useWorkspaceStore.getState().workspace?.path;
    if (text === "" || !ws) return;
    const path = newReleaseDocPath(docRoot, text, productDocs, crypto.randomUUID());
    try {
      if (docRoot !== "") await services.docs.createFolder(ws, docRoot);
      const doc = await services.docs.createDoc(ws, path, newDocText({ title: text, type }));
      useDocsStore.getState().applyExternalChange(doc);
      onUpdateRelease(addReleaseDoc(release, path));
      setTitle("");
      setCreating(false);
    } catch (err) {
      useToastStore.getState().error(errorText(err));
    }
  };
  const unlink = (path: string) => {
    onUpdateRelease(removeReleaseDoc(release, path));
    useToastStore.getState().show("Removed document from release");
  };

  return (
    <div className="rel-detail-card rel-docs">
      <div className="rel-card-head">
        <h3>Documents</h3>
        <span className="rel-head-actions">
          <button type="button" className="btn btn-ghost" onClick={() => setCreating(!creating)}>
            <Icon name="plus" size={14} /> New document
          </button>
          {candidates.length > 0 && (
            <button type="button" className="btn btn-ghost" onClick={() => setPicking(!picking)}>
              <Icon name="book" size={14} /> Add from library
            </button>
          )}
        </span>
      </div>
      {creating && (
        <div className="rel-doc-create">
          <input
            className="input-text"
            autoFocus
            placeholder="Document title…"
            value={title}
            onChange={(e) => setTitle(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                void create();
              }
            }}
          />
          <select className="input-select" aria-label="Type" value={type} onChange={(e) => setType(e.target.value as DocType)}>
            {CREATE_TYPES.map((t) => (
              <option key={t} value={t}>
                {docTypeLabels[t]}
              </option>
            ))}
          </select>
          <button type="button" className="btn btn-primary" disabled={title.trim() === ""} onClick={() => void create()}>
            Create
          </button>
        </div>
      )}
      {picking && candidates.length > 0 && (
        <Picker
          items={candidates}
          placeholder="Find a document…"
          title={(d) => d.title}
          keyOf={(d) => d.relpath}
          row={(d) => (
            <>
              {dot(d.type)} {d.title} <span className="rel-doc-type">{typeLabel(d.type)}</span>
            </>
          )}
          onPick={(d) => {
            setPicking(false);
            onUpdateRelease(addReleaseDoc(release, d.relpath));
          }}
        />
      )}
      {linked.length === 0 && !creating && !picking && <p className="rel-section-empty tool-empty-line">No documents on this release yet.</p>}
      {linked.map((path) => {
        const doc = productDocs.find((d) => d.relpath === path);
        if (!doc) {
          return (
            <div key={path} className="rel-linked-row rel-doc-row is-missing">
              <Icon name="alert-triangle" size={12} />
              <span className="rel-linked-path">{path}</span>
              <span className="rel-missing">Missing</span>
              <button type="button" aria-label="Remove broken link" data-tip="Remove broken link" onClick={() => unlink(path)}>
                <Icon name="trash" size={12} />
              </button>
            </div>
          );
        }
        return (
          <div key={path} className="rel-linked-row rel-doc-row">
            {dot(doc.type)}
            <button type="button" className="rel-linked-title" onClick={() => onOpenDoc(doc)}>
              {doc.title}
            </button>
            <span className="rel-doc-type">{typeLabel(doc.type)}</span>
            <button type="button" aria-label="Open document in editor" data-tip="Open in editor" onClick={() => onOpenDoc(doc)}>
              <Icon name="external" size={12} />
            </button>
            <button type="button" aria-label="Remove document from this release" data-tip="Remove from this release" onClick={() => unlink(path)}>
              <Icon name="trash" size={12} />
            </button>
          </div>
        );
      })}
    </div>
  );
}
