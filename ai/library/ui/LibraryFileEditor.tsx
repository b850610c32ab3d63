import { useId, useRef, useState } from "react";
import { errorText } from "../../../ui/shell/errorText";
import type { ConfirmOptions } from "../../../ui/shell/useDialogs";
import type { LibraryFile } from "../types";
import { ModalPanel } from "./ModalPanel";

export const charCount = (text: string) => `${text.length.toLocaleString("en-US")} chars`;

export interface LibraryFileEditorProps {
  /** None for a new file. */
  file: LibraryFile | null;
  save(file: LibraryFile): Promise<void>;
  remove(id: string): Promise<void>;
  /** Reloads the file list after a save. */
  reloadFiles(): Promise<void>;
  /** Reloads the file list and the templates after a delete. */
  reloadAll(): Promise<void>;
  confirm(options: ConfirmOptions): Promise<boolean>;
  showError(message: string): void;
  escapeOff?: boolean;
  onClose(): void;
  newId?: () => string;
}

export function LibraryFileEditor(props: LibraryFileEditorProps) {
  const { file } = props;
  const [id] = useState(() => file?.id ?? (props.newId ?? (() => crypto.randomUUID()))());
  const [name, setName] = useState(file?.name ?? "");
  const [content, setContent] = useState(file?.content ?? "");
  const chooser = useRef<HTMLInputElement>(null);
  const fieldId = useId();

  const load = async (input: HTMLInputElement) => {
    const chosen = input.files?.[0];
    // Cleared at once so that choosing the same file again still reports a change.
    input.value = "";
    if (!chosen) return;
    try {
      const text = await chosen.text();
      setContent(text);
      setName((current) => (current.trim() === "" ? chosen.name : current));
    } catch {
      props.showError("Couldn't read that file.");
    }
  };

  const save = async () => {
    if (name.trim() === "") return props.showError("Add a file name.");
    try {
      await props.save({ id, name: name.trim(), content });
    } catch (error) {
      return props.showError(errorText(error));
    }
    await props.reloadFiles();
    props.onClose();
  };

  const remove = async () => {
    if (!file) return;
    const ok = await props.confirm({
      title: "Delete file?",
      message: `Permanently delete “${file.name}”? It will be removed from every workspace, and prompts that attach it will lose it as context. This cannot be undone.`,
      confirmLabel: "Delete",
      danger: true,
    });
    if (!ok) return;
    try {
      await props.remove(file.id);
    } catch (error) {
      return props.showError(errorText(error));
    }
    await props.reloadAll();
    props.onClose();
  };

  const foot = (
    <>
      {file && (
        <button type="button" className="btn btn-ghost danger" onClick={remove}>
          Delete
        </button>
      )}
      <span className="settings-hint">{charCount(content)}</span>
      <span className="spacer" />
      <button type="button" className="btn btn-primary" onClick={save}>
        Save
      </button>
    </>
  );

  return (
    <ModalPanel title={file ? "Edit file" : "Add file"} escapeOff={props.escapeOff} onClose={props.onClose} foot={foot}>
      <div className="template-field">
        <label htmlFor={`${fieldId}-name`}>Name</label>
        <input id={`${fieldId}-name`} type="text" placeholder="e.g. common-passwords.txt" value={name} onChange={(e) => setName(e.target.value)} />
      </div>
      <div className="template-field">
        <div className="row">
          <label htmlFor={`${fieldId}-content`}>Content</label>
          <span className="spacer" />
          <button type="button" className="btn btn-ghost" onClick={() => chooser.current?.click()}>
            Load from file…
          </button>
          <input
            ref={chooser}
            type="file"
            hidden
            data-testid="library-file-chooser"
            onChange={(e) => void load(e.currentTarget)}
          />
        </div>
        <textarea
          id={`${fieldId}-content`}
          rows={12}
          style={{ fontFamily: "var(--font-mono)" }}
          placeholder="Paste content, or load a text file. Its content is appended to prompts as context."
          value={content}
          onChange={(e) => setContent(e.target.value)}
        />
      </div>
    </ModalPanel>
  );
}
