// The product's own settings: name, status, colour, icon, and the move of its document folder.
import { useState } from "react";
import { productStatuses, productStatusLabels } from "../model/vocabularies";
import { useServices } from "../../ui/stores/services";
import { ColorField } from "../../ui/shell/ColorPicker";
import { IconField } from "../../ui/shell/icons";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import { useDocsStore } from "../../documents";
import { useToastStore } from "../../ui/stores";
import { productPorts } from "./ports";
import { initialForm, moveDocFolder, saveProductSettings, typedFolder, type ProductForm } from "./productSettings";
import { useProductsStore } from "../stores";

export function ProductSettingsSection(props: {
  productId: string;
  workspacePath: string;
  confirm: (options: ConfirmOptions) => Promise<boolean>;
  onDocsChanged: () => void | Promise<void>;
}) {
  const { productId, workspacePath } = props;
  const services = useServices();
  const product = useProductsStore((state) => state.items).find((p) => p.id === productId);
  // Filled once from the stored product; edits stay here until Save or Move.
  const [edited, setEdited] = useState<ProductForm | null>(() => (product ? initialForm(product) : null));
  const [busy, setBusy] = useState(false);
  if (!product) return <p className="muted">This product no longer exists.</p>;
  const form = edited ?? initialForm(product);
  const edit = (change: Partial<ProductForm>) => setEdited({ ...form, ...change });

  const ports = () => ({
    ...productPorts(services, useToastStore.getState()),
    confirm: props.confirm,
    moveFolder: (ws: string, from: string, to: string) => services.docs.moveFolder(ws, from, to),
    docRelpaths: () => useDocsStore.getState().docs.map((doc) => doc.relpath),
    activeRelpath: () => useDocsStore.getState().activeRelpath,
    closeDoc: () => useDocsStore.getState().closeDoc(),
    onDocsChanged: async () => void (await props.onDocsChanged()),
  });
  const save = () => {
    if (busy) return;
    void saveProductSettings(ports(), workspacePath, productId, form, setBusy);
  };
  const move = () => void moveDocFolder(ports(), workspacePath, productId, form.folder, setBusy);
  const isRoot = !product.docRoot;
  const letter = form.name.trim().charAt(0);

  return (
    <div className="settings-block product-settings">
      <h3 className="settings-label">Product settings</h3>
      <label className="settings-field">
        <span className="settings-label">Name</span>
        <input
          className="input"
          value={form.name}
          onChange={(event) => edit({ name: event.target.value })}
          onKeyDown={(event) => {
            if (event.key === "Enter") save();
          }}
        />
      </label>
      <label className="settings-field">
        <span className="settings-label">Status</span>
        <select className="input" value={form.status} onChange={(event) => edit({ status: event.target.value as ProductForm["status"] })}>
          {productStatuses.map((status) => (
            <option key={status} value={status}>
              {productStatusLabels[status]}
            </option>
          ))}
        </select>
      </label>
      <div className="settings-field">
        <span className="settings-label">Color</span>
        <ColorField value={form.color} onChange={(color) => edit({ color })} />
      </div>
      <div className="settings-field">
        <span className="settings-label">Icon</span>
        <IconField value={form.icon} letter={letter} onChange={(icon) => edit({ icon })} />
      </div>
      <div className="settings-field">
        <span className="settings-label">Document folder</span>
        {isRoot ? (
          <>
            <div className="settings-path">Workspace root</div>
            <p className="settings-hint">This product holds the workspace's shared docs and can't be relocated.</p>
          </>
        ) : (
          <>
            <div className="settings-row">
              <input
                className="input"
                aria-label="Document folder"
                spellCheck={false}
                value={form.folder}
                onChange={(event) => edit({ folder: event.target.value })}
              />
              <button
                type="button"
                className="btn btn-outline"
                disabled={busy || typedFolder(form.folder) === product.docRoot}
                onClick={move}
              >
                Move
              </button>
            </div>
            <p className="settings-hint">
              Where this product stores its markdown, relative to the workspace. Moving relocates the files on disk.
            </p>
          </>
        )}
      </div>
      <button type="button" className="btn btn-primary" disabled={busy || form.name.trim() === ""} onClick={save}>
        Save
      </button>
    </div>
  );
}
