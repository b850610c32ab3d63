// The page of one design pack: its name, tag and release link, the Preview, Files and Notes tabs,
// full screen and delete.
import { useMemo, useRef, useState } from "react";
import type { Release } from "../../planning";
import { useServices } from "../../ui/stores/services";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { releaseOptionLabel } from "../add/addDesign";
import { DesignFilesPane } from "../files/DesignFilesPane";
import { designPackList, useActiveProductId, useDesignPacks, useReleaseRecords, useWorkspacePath } from "../list/designData";
import { designDate, packRelease, plural, productReleases } from "../list/packRules";
import { annotateDesignPack, relinkDesignPack, renameDesignPack, withoutDesignPack, type DesignPack } from "../model/records";
import { DesignPreview } from "../preview/DesignPreview";
import { usePreviewEscape } from "../preview/usePreviewEscape";
import { editPack, type PackSaveDeps } from "./savePack";

type Tab = "preview" | "files" | "notes";
const TABS: readonly { id: Tab; label: string }[] = [
  { id: "preview", label: "Preview" },
  { id: "files", label: "Files" },
  { id: "notes", label: "Notes" },
];

interface PageProps {
  designId: string;
  onBack: () => void;
  onOpenRelease?: (releaseId: string) => void;
}

export function DesignDetailView({ designId, onBack, onOpenRelease }: PageProps) {
  const packs = useDesignPacks();
  const allReleases = useReleaseRecords();
  const productId = useActiveProductId();
  const releases = useMemo(() => productReleases(allReleases, productId ?? ""), [allReleases, productId]);
  const pack = packs.find((p) => p.id === designId);

  if (!pack) {
    return (
      <div className="tool-view" data-view="DesignDetailView">
        <div className="tool-scroll">
          <div className="tool-inner">
            <div className="rel-detail-bar">
              <button type="button" className="btn btn-outline rel-back-btn" onClick={onBack}>
                <Icon name="chevron-down" size={14} style={{ transform: "rotate(90deg)" }} /> Designs
              </button>
            </div>
            <div className="tool-empty">
              <Icon name="monitor" size={28} />
              <p>This design no longer exists.</p>
            </div>
          </div>
        </div>
      </div>
    );
  }
  // Keyed by pack: moving straight from one pack's page to another's starts every field afresh.
  return <DesignPage key={pack.id} pack={pack} releases={releases} onBack={onBack} onOpenRelease={onOpenRelease} />;
}

function DesignPage({
  pack,
  releases,
  onBack,
  onOpenRelease,
}: {
  pack: DesignPack;
  releases: Release[];
  onBack: () => void;
  onOpenRelease?: (releaseId: string) => void;
}) {
  const services = useServices();
  const workspacePath = useWorkspacePath();
  const [tab, setTab] = useState<Tab>("preview");
  const [name, setName] = useState(pack.name);
  const [shownName, setShownName] = useState(pack.name);
  const [notes, setNotes] = useState(pack.notes ?? "");
  const [notesUnsaved, setNotesUnsaved] = useState(false);
  const [notesSaving, setNotesSaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [fullscreen, setFullscreen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  usePreviewEscape(fullscreen, root, () => setFullscreen(false));

  // A name changed elsewhere (or by our own save) shows in the field.
  if (shownName !== pack.name) {
    setShownName(pack.name);
    setName(pack.name);
  }

  const release = packRelease(pack, releases);
  const deps: PackSaveDeps = {
    list: designPackList,
    workspacePath,
    saveAll: (ws, items) => services.designs.saveAll(ws, items),
    onError: setError,
  };

  const rename = () => {
    // A blank or unchanged name puts the stored one back and saves nothing.
    if (!renameDesignPack(pack, name, Date.now())) return setName(pack.name);
    editPack(pack.id, (p) => renameDesignPack(p, name, Date.now()), deps);
  };
  const relink = (releaseId: string) => editPack(pack.id, (p) => relinkDesignPack(p, releaseId || null, Date.now()), deps);
  const saveNotes = () => {
    setNotesSaving(true);
    editPack(pack.id, (p) => annotateDesignPack(p, notes, Date.now()), deps);
    setNotesUnsaved(false);
    setNotesSaving(false);
  };
  const remove = async () => {
    if (workspacePath === null) return;
    setDeleting(true);
    try {
      await services.designService.deletePack(workspacePath, pack.id);
      const next = withoutDesignPack(designPackList.current(), pack.id);
      designPackList.replace(next);
      await services.designs.saveAll(workspacePath, next);
      onBack();
    } catch (err) {
      setError(errorText(err));
      setDeleting(false);
    }
  };

  return (
    <div ref={root} className={`tool-view design-detail${fullscreen ? " fullscreen" : ""}`}>
      <div className="design-detail-head">
        <div className="design-bar">
          <button type="button" className="btn btn-outline design-bar-back" data-tip="Back to designs" aria-label="Back to designs" onClick={onBack}>
            <Icon name="chevron-down" size={14} style={{ transform: "rotate(90deg)" }} />
            <span className="bar-label">Designs</span>
          </button>
          <input
            className="design-detail-name design-bar-name"
            aria-label="Design name"
            value={name}
            onChange={(e) => setName(e.target.value)}
            onBlur={rename}
            onKeyDown={(e) => {
              if (e.key === "Enter") e.currentTarget.blur();
            }}
          />
          {pack.number && <span className="design-detail-tag">{pack.number}</span>}
          <span className={`design-bar-rel${release ? "" : " needs-release"}`}>
            <button
              type="button"
              className="btn btn-icon design-bar-rel-open"
              aria-label="Open release"
              data-tip={release && onOpenRelease ? "Open release" : undefined}
              disabled={!release || !onOpenRelease}
              onClick={() => release && onOpenRelease?.(release.id)}
            >
              <Icon name={release ? "rocket" : "alert-triangle"} size={14} />
            </button>
            <select
              className="input-select sm design-bar-rel-select"
              aria-label="Release"
              value={release?.id ?? ""}
              onChange={(e) => relink(e.target.value)}
            >
              <option value="">No release</option>
              {releases.map((r) => (
                <option key={r.id} value={r.id}>
                  {releaseOptionLabel(r)}
                </option>
              ))}
            </select>
          </span>
          <span className="design-bar-meta">
            {plural(pack.files.length, "file")} · Added {designDate(pack.createdAt)}
          </span>
          <span className="design-bar-div" />
          <div className="seg rel-detail-tabs design-detail-tabs">
            {TABS.map((t) => (
              <button key={t.id} type="button" className={tab === t.id ? "on" : ""} onClick={() => setTab(t.id)}>
                {t.label}
              </button>
            ))}
          </div>
          <button
            type="button"
            className="btn btn-outline rel-fs-btn"
            data-tip={fullscreen ? "Exit full screen (Esc)" : "Full screen"}
            aria-label={fullscreen ? "Exit full screen" : "Full screen"}
            aria-pressed={fullscreen}
            onClick={() => setFullscreen((on) => !on)}
          >
            <Icon name={fullscreen ? "minimize" : "maximize"} size={14} />
            <span className="bar-label">{fullscreen ? "Exit full screen" : "Full screen"}</span>
          </button>
          <button
            type="button"
            className="btn btn-outline rel-detail-delete design-bar-del"
            data-tip="Delete this design"
            aria-label="Delete design"
            disabled={deleting}
            onClick={() => void remove()}
          >
            <Icon name="trash" size={14} />
            <span className="bar-label">Delete</span>
          </button>
        </div>
        {error !== null && <div className="design-bar-err">{error}</div>}
      </div>
      <div className="design-detail-body" style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>
        {tab === "preview" && <DesignPreview pack={pack} fullscreen={fullscreen} />}
        {tab === "files" && <DesignFilesPane pack={pack} />}
        {tab === "notes" && (
          <div className="design-notes-pane">
            <textarea
              className="design-notes-area"
              placeholder="Add notes about this design…"
              value={notes}
              onChange={(e) => {
                setNotes(e.target.value);
                setNotesUnsaved(true);
              }}
            />
            <div style={{ display: "flex", justifyContent: "flex-end" }}>
              <button type="button" className="btn btn-primary" disabled={!notesUnsaved || notesSaving} onClick={saveNotes}>
                {notesSaving ? "Saving…" : "Save notes"}
              </button>
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
