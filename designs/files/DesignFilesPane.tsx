// The Files tab of a design pack: the pack's files on the left, one of them open in the code
// editor on the right, written back to the pack folder on Save or Mod-s. The set of files and the
// pack record stay as they are.
import { useEffect, useRef, useState } from "react";
import { useServices } from "../../ui/stores/services";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { useWorkspacePath } from "../list/designData";
import type { DesignFile, DesignPack } from "../model/records";
import { DesignCodeEditor } from "./DesignCodeEditor";

const FILE_ICONS: Readonly<Record<string, string>> = {
  html: "code-2",
  css: "palette",
  js: "zap",
  jsx: "zap",
  ts: "zap",
  tsx: "zap",
  svg: "image",
  json: "braces",
};

/** Beyond this the editor would hold the window for seconds on every keystroke. */
export const MAX_EDITABLE_CHARS = 4 * 1024 * 1024;

export function tooLargeText(chars: number): string {
  return `This file is too large to edit here (${(chars / (1024 * 1024)).toFixed(1)} MB). Edit it in another editor; the preview still uses it.`;
}

export function designFileIcon(type: string): string {
  return FILE_ICONS[type] ?? "file";
}

const muted = { color: "var(--fg-3)" } as const;
const centred = { ...muted, margin: "auto", textAlign: "center" } as const;

export function DesignFilesPane({ pack }: { pack: DesignPack }) {
  const services = useServices();
  const workspacePath = useWorkspacePath();
  const [selectedId, setSelectedId] = useState<string | null>(pack.files[0]?.id ?? null);
  const [saved, setSaved] = useState("");
  const [text, setText] = useState("");
  // The file whose text the editor holds; none while loading or after a failed read, so the
  // text of one file is never shown as, or saved into, another.
  const [loadedId, setLoadedId] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // The size of a file too large for the editor; it is then neither shown nor saved.
  const [tooLarge, setTooLarge] = useState<number | null>(null);
  const textRef = useRef(text);
  textRef.current = text;
  const loadRun = useRef(0);

  const selected: DesignFile | null = pack.files.find((f) => f.id === selectedId) ?? pack.files[0] ?? null;
  if ((selected?.id ?? null) !== selectedId) setSelectedId(selected?.id ?? null);

  const fileName = selected?.name ?? null;
  useEffect(() => {
    if (selectedId === null || fileName === null || workspacePath === null) return;
    const run = ++loadRun.current;
    setLoadedId(null);
    setLoading(true);
    setError(null);
    setTooLarge(null);
    services.designService.readFile(workspacePath, pack.id, fileName).then(
      (read) => {
        if (run !== loadRun.current) return;
        if (read.length > MAX_EDITABLE_CHARS) {
          setTooLarge(read.length);
          setLoading(false);
          return;
        }
        setSaved(read);
        setText(read);
        setLoadedId(`${pack.id}/${selectedId}`);
        setLoading(false);
      },
      (err: unknown) => {
        if (run !== loadRun.current) return;
        setError(errorText(err));
        setLoading(false);
      },
    );
  }, [services, workspacePath, pack.id, selectedId, fileName]);

  const ready = selected !== null && loadedId === `${pack.id}/${selected.id}`;
  const unsaved = ready && text !== saved;

  const save = async () => {
    const written = textRef.current;
    if (!selected || !workspacePath || !ready || written === saved || saving) return;
    const run = loadRun.current;
    setSaving(true);
    try {
      await services.designService.writeFile(workspacePath, pack.id, selected.name, written);
      if (run === loadRun.current) setSaved(written);
    } catch (err) {
      if (run === loadRun.current) setError(errorText(err));
    } finally {
      setSaving(false);
    }
  };

  let body;
  if (!selected) body = <div style={centred}>Select a file</div>;
  else if (loading) body = <div style={centred}>Loading…</div>;
  else if (tooLarge !== null) body = <div style={centred} role="note">{tooLargeText(tooLarge)}</div>;
  else if (ready) body = <DesignCodeEditor value={text} fileType={selected.type} onChange={setText} onSave={() => void save()} />;
  else body = null;

  return (
    <div className="design-files-pane" style={{ display: "flex", height: "100%", minHeight: 0, overflow: "hidden" }}>
      <div
        className="design-files-list"
        style={{ width: 200, flexShrink: 0, borderRight: "1px solid var(--border)", overflowY: "auto" }}
      >
        <div
          className="design-files-head"
          style={{ ...muted, fontSize: 11, fontWeight: 700, textTransform: "uppercase", letterSpacing: "0.08em", padding: "8px 10px", borderBottom: "1px solid var(--border)" }}
        >
          Files
        </div>
        {pack.files.length === 0 ? (
          <div style={{ ...muted, padding: "8px 10px" }}>No files</div>
        ) : (
          pack.files.map((file) => (
            <button
              key={file.id}
              type="button"
              className="design-files-item"
              aria-current={file.id === selected?.id ? "true" : undefined}
              onClick={() => {
                if (file.id !== selected?.id) setSelectedId(file.id);
              }}
              style={{
                display: "flex",
                alignItems: "center",
                gap: 6,
                width: "100%",
                padding: "5px 10px",
                border: 0,
                textAlign: "left",
                background: file.id === selected?.id ? "var(--bg-hover)" : "transparent",
              }}
            >
              <Icon name={designFileIcon(file.type)} size={14} />
              <span style={{ overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{file.name}</span>
            </button>
          ))
        )}
      </div>
      <div className="design-files-editor" style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column" }}>
        {selected && (
          <div className="design-files-bar" style={{ display: "flex", alignItems: "center", gap: 8, padding: "4px 10px", borderBottom: "1px solid var(--border)" }}>
            <span style={{ ...muted, flex: 1, overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>
              {selected.name}
              {unsaved && (
                <span className="design-files-unsaved" style={{ marginLeft: 6, opacity: 0.6 }}>
                  ●
                </span>
              )}
            </span>
            {error !== null && <span style={{ color: "var(--danger)" }}>{error}</span>}
            <button type="button" className="btn btn-ghost sm" disabled={!unsaved || saving} onClick={() => void save()}>
              {saving ? "Saving…" : "Save"}
            </button>
          </div>
        )}
        <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>{body}</div>
      </div>
    </div>
  );
}
