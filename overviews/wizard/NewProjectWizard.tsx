// "Create project": name and colour, the project root, then the documentation folder to import.
import { useEffect, useMemo, useRef, useState } from "react";
import { useServices } from "../../ui/stores/services";
import { randomPaletteColor } from "../../ui/shell/colors";
import { ColorField } from "../../ui/shell/ColorPicker";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";
import { DialogFrame } from "../notes/DialogFrame";
import {
  docsProblem,
  newProjectPorts,
  NO_STORAGE_BASE,
  rootProblem,
  startNewProject,
  withCandidate,
  type DocFolderCandidate,
  type NewProjectPorts,
} from "./newProject";

export interface NewProjectWizardProps {
  onClose(): void;
  onCreated(workspace: WorkspaceRef): void;
  /** The project and connection services; taken from `services` when not given. */
  ports?: NewProjectPorts;
}

const STEP_TITLES = ["Name your project", "Connect the project root", "Confirm documentation"] as const;

export function NewProjectWizard({ onClose, onCreated, ports: given }: NewProjectWizardProps) {
  const services = useServices();
  const ports = useMemo(() => given ?? newProjectPorts(services), [given, services]);
  const [step, setStep] = useState(0);
  const [name, setName] = useState("");
  const [color, setColor] = useState(() => randomPaletteColor());
  const [base, setBase] = useState("");
  const [root, setRoot] = useState("");
  const [candidates, setCandidates] = useState<DocFolderCandidate[]>([]);
  const [suggested, setSuggested] = useState<string | null>(null);
  const [docs, setDocs] = useState("");
  const [scanning, setScanning] = useState(false);
  const [scanned, setScanned] = useState(false);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const live = useRef(true);

  useEffect(() => {
    live.current = true;
    ports.defaultStorageBase().then(
      (answer) => {
        if (!live.current) return;
        if (answer) setBase(answer);
        else setError(NO_STORAGE_BASE);
      },
      (err: unknown) => live.current && setError(errorText(err)),
    );
    return () => {
      live.current = false;
    };
  }, [ports]);

  useEscapeKey(onClose);

  const storagePath = useMemo(() => {
    if (!base) return null;
    try {
      return ports.proposeStoragePath(base, name);
    } catch {
      return null;
    }
  }, [ports, base, name]);
  const nameDone = name.trim() !== "" && storagePath !== null;

  const chooseRoot = async () => {
    try {
      const folder = await ports.chooseFolder();
      if (!folder) return;
      const problem = rootProblem(folder, storagePath);
      if (problem) {
        setError(problem);
        return;
      }
      setRoot(folder);
      setError(null);
      setScanned(false);
      setScanning(true);
      let found: DocFolderCandidate[] = [];
      try {
        found = await ports.findDocFolders(folder);
      } catch (err) {
        setError(errorText(err));
      }
      setCandidates(found);
      setSuggested(found[0]?.sourcePath ?? null);
      setDocs(found[0]?.sourcePath ?? "");
      setScanning(false);
      setScanned(true);
    } catch (err) {
      setError(errorText(err));
      setScanning(false);
    }
  };

  const chooseDocs = async () => {
    try {
      const folder = await ports.chooseFolder();
      if (!folder) return;
      const problem = docsProblem(folder, storagePath, root);
      if (problem) {
        setError(problem);
        return;
      }
      setError(null);
      setCandidates((list) => withCandidate(list, folder));
      setDocs(folder);
    } catch (err) {
      setError(errorText(err));
    }
  };

  const start = async () => {
    if (!nameDone || creating || storagePath === null) return;
    setCreating(true);
    setError(null);
    let workspace: WorkspaceRef;
    try {
      workspace = await startNewProject({ name, color, storagePath, root, docs }, ports, { uuid: () => crypto.randomUUID(), now: Date.now });
    } catch (err) {
      setError(errorText(err));
      setCreating(false);
      return;
    }
    // Also after the wizard was closed: the project exists and is opened.
    onCreated(workspace);
  };

  const back = () => {
    setError(null);
    setStep((s) => Math.max(0, s - 1));
  };

  return (
    <DialogFrame
      label="Create project"
      className="wizard-modal"
      width="min(560px, 94vw)"
      icon="folder"
      iconBackground={color}
      title="Create project"
      sub={`Step ${step + 1} of 3 · ${STEP_TITLES[step]}`}
      onDismiss={onClose}
      foot={
        <>
          {step === 0 ? (
            <button type="button" className="btn btn-ghost" disabled={creating} onClick={onClose}>
              Cancel
            </button>
          ) : (
            <button type="button" className="btn btn-ghost" disabled={creating} onClick={back}>
              Back
            </button>
          )}
          <div className="spacer" />
          {step === 0 && (
            <button type="button" className="btn btn-primary" disabled={!nameDone} onClick={() => setStep(1)}>
              Next
            </button>
          )}
          {step === 1 && (
            <button type="button" className="btn btn-primary" disabled={scanning} onClick={() => setStep(2)}>
              Next
            </button>
          )}
          {step === 2 && (
            <button type="button" className="btn btn-primary" disabled={!nameDone || creating} onClick={() => void start()}>
              <Icon name="rocket" size={14} /> {creating ? "Starting…" : "Start"}
            </button>
          )}
        </>
      }
    >
      <div className="wizard-progress" style={{ display: "flex", gap: 4, padding: "0 20px" }}>
        {STEP_TITLES.map((title, i) => (
          <span
            key={title}
            data-tip={title}
            className={i <= step ? "on" : ""}
            style={{ flex: 1, height: 4, borderRadius: 2, background: i <= step ? "var(--accent)" : "var(--border)" }}
          />
        ))}
      </div>
      <div className="wizard-body" style={{ minHeight: 240 }}>
        {step === 0 && (
          <>
            <div className="field">
              <label htmlFor="wizard-name">Project name</label>
              <input
                id="wizard-name"
                className="input"
                placeholder="My project"
                autoFocus
                value={name}
                onChange={(e) => setName(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === "Enter" && nameDone) setStep(1);
                }}
              />
            </div>
            <div className="field">
              <div className="field-label">Color</div>
              <ColorField value={color} onChange={setColor} />
            </div>
          </>
        )}
        {step === 1 && (
          <>
            <button type="button" className="btn btn-outline wizard-root" disabled={scanning || creating} onClick={() => void chooseRoot()}>
              <Icon name="folder" size={16} />
              <span>
                <span className="wizard-root-title">{root ? "Change project folder" : "Choose project folder"}</span>
                <span className="wizard-root-path" data-tip={root || undefined}>
                  {root || "Click to choose a folder…"}
                </span>
              </span>
            </button>
            <p className="hint">
              Your development / working folder — the LLM runs here. Its files are not imported; choosing it scans inside for your documentation.
            </p>
            {scanning && (
              <p className="hint">
                <Icon name="search" size={13} /> Looking for documentation…
              </p>
            )}
            {!scanning && scanned && (
              <p className="hint">
                {candidates.length > 0
                  ? `Found ${candidates.length} possible documentation folder${candidates.length === 1 ? "" : "s"} — pick one on the next step.`
                  : "No documentation folder detected — you can pick one on the next step."}
              </p>
            )}
          </>
        )}
        {step === 2 && (
          <>
            {candidates.length === 0 ? (
              <div className="cf-empty">
                {root
                  ? "No documentation folder was detected inside the project root. Choose one below, or skip and connect it later."
                  : "Choose a documentation folder to import, or skip and connect it later."}
              </div>
            ) : (
              <div className="cand-list">
                {candidates.map((c) => {
                  const on = c.sourcePath === docs;
                  return (
                    <button
                      key={c.sourcePath}
                      type="button"
                      className={`cand-row${on ? " on" : ""}`}
                      aria-pressed={on}
                      disabled={creating}
                      onClick={() => setDocs(on ? "" : c.sourcePath)}
                    >
                      <span className="cand-radio">{on && <Icon name="check" size={12} />}</span>
                      <span className="cand-name">
                        {c.name}
                        {c.sourcePath === suggested && <span className="badge">Suggested</span>}
                      </span>
                      <span className="cand-path" data-tip={c.sourcePath}>
                        {c.sourcePath}
                      </span>
                      <span className="cand-count">{c.markdownCount > 0 ? `${c.markdownCount} md` : "—"}</span>
                    </button>
                  );
                })}
              </div>
            )}
            <button type="button" className="btn btn-ghost" disabled={creating} onClick={() => void chooseDocs()}>
              <Icon name="folder-plus" size={14} /> Choose another folder…
            </button>
            <p className="hint">
              The documentation directory's markdown is copied into Vantrel storage and syncs back here on demand. The project root is never copied.
            </p>
          </>
        )}
        {error && (
          <p className="muted small wizard-error" style={{ color: "var(--danger)" }}>
            {error}
          </p>
        )}
      </div>
    </DialogFrame>
  );
}
