// The "Add design" dialog: name a pack, tie it to a release, then pick a folder or a zip archive
// to import. Unlike the planning dialogs it waits for the import and the save, and shows a failure
// on its own error line rather than as a toast.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { useServices } from "../../ui/app/services";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import { activeContextStore } from "../../ui/app/workspace/windowFlows";
import { useToastStore } from "../../ui/stores";
import { designPackList, useActiveProductId, useReleaseRecords, useWorkspacePath } from "../list/designData";
import { addDesignFromSource, initialDesignRelease, isDesignFormComplete, offeredReleases, releaseOptionLabel } from "./addDesign";
import "./addDesign.css";

export interface AddDesignDialogProps {
  onClose: () => void;
  initialReleaseId?: string;
}

export function AddDesignDialog({ onClose, initialReleaseId }: AddDesignDialogProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const services = useServices();
  const workspacePath = useWorkspacePath();
  const productId = useActiveProductId();
  const focusReleaseId = activeContextStore()((s) => s.release(productId));
  const offered = offeredReleases(useReleaseRecords(), productId);
  const [step, setStep] = useState<"info" | "source">("info");
  const [name, setName] = useState("");
  const [releaseId, setReleaseId] = useState(() => initialDesignRelease(offered, initialReleaseId, focusReleaseId));
  const [tag, setTag] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEscapeKey(onClose);

  // An import outlives a closed dialog (its pack is still stored); its end must then neither
  // touch this dialog's state nor close a dialog opened after it.
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const complete = isDesignFormComplete({ name, releaseId });
  const proceedOnEnter = (e: KeyboardEvent) => {
    if (e.key !== "Enter" || !complete) return;
    e.preventDefault();
    setStep("source");
  };

  const importFrom = async (source: "folder" | "zip") => {
    if (!workspacePath || !complete || busy) return;
    setBusy(true);
    setError(null);
    try {
      const pack = await addDesignFromSource(
        {
          pickDirectory: (title) => services.pickDirectory(title),
          pickFiles: services.pickFiles ? (options) => services.pickFiles!(options) : undefined,
          designService: services.designService,
          designs: services.designs,
          store: { getState: () => ({ items: designPackList.current(), setItems: designPackList.replace }) },
          onLinksLeftOut: (count) =>
            useToastStore
              .getState()
              .show(`Left out ${count} linked ${count === 1 ? "file" : "files"}: links are not imported, copy the files themselves.`, "link"),
        },
        { source, workspacePath, productId, releaseId, name, tag },
      );
      if (pack && mounted.current) onClose();
    } catch (err) {
      if (mounted.current) setError(errorText(err));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  return (
    <div className="scrim center" onClick={onClose}>
      <div ref={modal}
        className="composer-modal rel-modal add-design-modal"
        role="dialog"
        aria-label="Add design"
        style={{ width: "min(480px, 94vw)" }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="rel-modal-head">
          <span className="rel-modal-icon" style={{ background: "var(--accent)" }}>
            <Icon name="monitor" size={16} />
          </span>
          <div>
            <h2>Add design</h2>
            <p>A mockup set (HTML/CSS/JS), tied to a release.</p>
          </div>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>

        {step === "info" && offered.length === 0 && (
          <>
            <div className="rel-modal-body add-design-empty">
              <Icon name="rocket" size={24} />
              <p>A design must belong to a release, and this product has none yet. Create a release first, then come back to add a design.</p>
            </div>
            <div className="rel-modal-foot">
              <button type="button" className="btn btn-ghost" onClick={onClose}>
                Close
              </button>
            </div>
          </>
        )}

        {step === "info" && offered.length > 0 && (
          <>
            <div className="rel-modal-body">
              <label className="field">
                <span>Name</span>
                <input
                  className="input-text"
                  autoFocus
                  placeholder="Landing page v1"
                  value={name}
                  onChange={(e) => setName(e.target.value)}
                  onKeyDown={proceedOnEnter}
                />
              </label>
              <div className="field-row">
                <label className="field">
                  <span>Release</span>
                  <select className="input-select" value={releaseId} onChange={(e) => setReleaseId(e.target.value)}>
                    <option value="">Choose a release…</option>
                    {offered.map((r) => (
                      <option key={r.id} value={r.id}>
                        {releaseOptionLabel(r)}
                      </option>
                    ))}
                  </select>
                </label>
                <label className="field">
                  <span>Tag (optional)</span>
                  <input className="input-text" placeholder="v1.0, #42…" value={tag} onChange={(e) => setTag(e.target.value)} onKeyDown={proceedOnEnter} />
                </label>
              </div>
            </div>
            <div className="rel-modal-foot">
              <button type="button" className="btn btn-ghost" onClick={onClose}>
                Cancel
              </button>
              <button type="button" className="btn btn-primary" disabled={!complete} onClick={() => setStep("source")}>
                Continue
              </button>
            </div>
          </>
        )}

        {step === "source" && (
          <>
            <div className="rel-modal-body">
              <p className="add-design-lead">
                Choose a source for <strong>{name}</strong>
              </p>
              <div className="add-design-sources">
                <button type="button" className="add-design-source" disabled={busy} onClick={() => void importFrom("folder")}>
                  <Icon name="folder" size={22} />
                  <span className="add-design-source-title">Pick folder</span>
                  <span className="add-design-source-sub">HTML, CSS, JS, JSX…</span>
                </button>
                <button type="button" className="add-design-source" disabled={busy} onClick={() => void importFrom("zip")}>
                  <Icon name="package" size={22} />
                  <span className="add-design-source-title">Pick zip file</span>
                  <span className="add-design-source-sub">.zip archive</span>
                </button>
              </div>
              {busy && <p className="add-design-busy">Importing files…</p>}
              {error !== null && (
                <p className="dialog-error" role="alert">
                  {error}
                </p>
              )}
            </div>
            <div className="rel-modal-foot add-design-foot">
              <button type="button" className="btn btn-ghost" disabled={busy} onClick={() => setStep("info")}>
                Back
              </button>
            </div>
          </>
        )}
      </div>
    </div>
  );
}
