// Moving the whole project storage and deleting the product.
import { useState } from "react";
import type { Product } from "../model/records";
import { useServices } from "../../ui/stores/services";
import { Icon } from "../../ui/shell/icons";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import { useToastStore, useWorkspaceStore } from "../../ui/stores";
import { moveProjectStorage } from "./productSettings";
import { useProductsStore } from "../stores";

export function DangerZone(props: {
  productId: string;
  workspacePath: string;
  confirm: (options: ConfirmOptions) => Promise<boolean>;
  onDelete: (product: Product) => boolean | Promise<boolean>;
}) {
  const { workspacePath } = props;
  const services = useServices();
  const product = useProductsStore((state) => state.items).find((p) => p.id === props.productId);
  const [busy, setBusy] = useState(false);
  if (!product) return null;

  const moveStorage = () =>
    void moveProjectStorage(
      {
        confirm: props.confirm,
        pickDirectory: (title) => services.pickDirectory(title),
        moveStorage: (from, toBase) => services.project.moveStorage(from, toBase),
        setWorkspace: (ref) => useWorkspaceStore.getState().setWorkspace(ref),
        removeRecent: (path) => useWorkspaceStore.getState().removeRecent(path),
        toast: useToastStore.getState(),
      },
      workspacePath,
      setBusy,
    );
  const remove = async () => {
    setBusy(true);
    try {
      await props.onDelete(product);
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="settings-block danger-zone">
      <h3 className="settings-label">Danger zone</h3>
      <p className="settings-hint">These actions move or delete the whole project on disk. Proceed carefully.</p>
      <div className="settings-field">
        <span className="settings-label">Storage folder</span>
        <div className="settings-row">
          <span
            className="settings-path"
            data-tip={workspacePath}
            style={{ overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap", minWidth: 0 }}
          >
            {workspacePath}
          </span>
          <button type="button" className="btn btn-outline" disabled={busy} onClick={moveStorage}>
            Move…
          </button>
        </div>
        <p className="settings-hint">
          Where Vantrel keeps this whole project on disk — all products, history and settings. Moving relocates everything and
          reopens the window at the new location.
        </p>
      </div>
      <div className="settings-field">
        <span className="settings-label">Delete product</span>
        <p className="settings-hint">Permanently removes this product and its releases, features and tasks.</p>
        <button type="button" className="btn btn-primary danger" disabled={busy} onClick={() => void remove()}>
          <Icon name="trash" size={14} /> Delete product
        </button>
      </div>
    </div>
  );
}
