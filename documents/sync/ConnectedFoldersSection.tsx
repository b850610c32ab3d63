// The "Connected folders" section of one product's settings.
import { useCallback, useEffect, useMemo, useState } from "react";
import { folderRole, productFolders, type ConnectedFolder, type FolderRole, type Product } from "./connectedFolders";
import { Icon } from "../../ui/shell/icons";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import type { FolderSyncEngine } from "./folderSyncEngine";
import { statusText, type FolderSectionFlows, type FolderStatus } from "./folderSection";

const ROLE_LABELS: Record<FolderRole, string> = { docs: "Documentation folder", project: "Project root folder" };

type Busy = null | "connect" | string;

export function ConnectedFoldersSection({
  productId,
  workspacePath,
  confirm,
  onReloadDocs,
  products,
  flows,
  engine,
}: {
  productId: string;
  workspacePath: string;
  confirm(options: ConfirmOptions): Promise<boolean>;
  onReloadDocs(): void | Promise<void>;
  /** The products store's list, so the section follows saves. */
  products: readonly Product[];
  flows: FolderSectionFlows;
  engine: Pick<FolderSyncEngine, "getSyncStatus">;
}) {
  const product = products.find((p) => p.id === productId) ?? null;
  const folders = product ? productFolders(product) : [];
  const idsKey = folders.map((f) => f.id).join("|");
  const [statuses, setStatuses] = useState<Record<string, FolderStatus>>({});
  const [busy, setBusy] = useState<Busy>(null);
  const [role, setRole] = useState<FolderRole>("docs");

  const fetchStatus = useCallback(
    (folder: ConnectedFolder, docRoot: string) => {
      setStatuses((s) => ({ ...s, [folder.id]: { state: "loading" } }));
      engine.getSyncStatus(workspacePath, docRoot, folder).then(
        (plan) => setStatuses((s) => ({ ...s, [folder.id]: { state: "ready", plan } })),
        () => setStatuses((s) => ({ ...s, [folder.id]: { state: "error" } })),
      );
    },
    [engine, workspacePath],
  );

  // Fetched when the section opens and whenever the folder ids change, not on every save.
  useEffect(() => {
    if (!product) return;
    for (const folder of productFolders(product)) fetchStatus(folder, product.docRoot ?? "");
  }, [idsKey, fetchStatus]);

  const ctx = useMemo(
    () => ({
      productId,
      workspacePath,
      confirm,
      reloadDocs: onReloadDocs,
      refreshStatus: (folderId: string) => {
        const current = products.find((p) => p.id === productId);
        const folder = current && productFolders(current).find((f) => f.id === folderId);
        if (current && folder) fetchStatus(folder, current.docRoot ?? "");
      },
    }),
    [productId, workspacePath, confirm, onReloadDocs, products, fetchStatus],
  );

  if (!product) return null;

  async function run(mark: Busy, work: () => Promise<void>) {
    setBusy(mark);
    try {
      await work();
    } finally {
      setBusy(null);
    }
  }

  const rowBusy = (folder: ConnectedFolder) => busy === folder.id || busy === "connect";

  return (
    <section className="cf-section">
      <h3 className="cf-heading">Connected folders</h3>
      <p className="cf-hint">The project root runs the LLM; all folders sync back on demand.</p>
      {folders.length === 0 ? (
        <p className="cf-empty">
          {(product.docRoot ?? "") === "" ? (
            <>
              “{product.name}” is rooted at this workspace folder, so the docs you opened it with already live here — find them in the
              Library. Connected folders are for pulling in markdown from <em>another</em> project and syncing changes back to it.
            </>
          ) : (
            "No folders connected yet. Connect a docs folder from one of your projects to import its markdown here."
          )}
        </p>
      ) : (
        <ul className="cf-list">
          {folders.map((folder) => {
            const isDocs = folderRole(folder) === "docs";
            const detail = !isDocs
              ? "LLM working directory · docs not imported"
              : busy === folder.id
                ? "Working…"
                : statusText(statuses[folder.id]);
            return (
              <li key={folder.id} className="cf-item">
                <span className="cf-icon">
                  <Icon name="folder" size={16} />
                </span>
                <div className="cf-body">
                  <div className="cf-name">
                    {folder.name}
                    {!isDocs && (
                      <span className="cf-tag" title="Claude runs inside this folder">
                        <Icon name="rocket" size={11} /> LLM
                      </span>
                    )}
                  </div>
                  <div className="cf-path" title={folder.sourcePath}>
                    {folder.sourcePath}
                  </div>
                  <div className="cf-status">
                    {ROLE_LABELS[folderRole(folder)]} · {detail}
                  </div>
                </div>
                <div className="cf-actions">
                  {isDocs && (
                    <>
                      <button
                        type="button"
                        className="btn btn-primary"
                        disabled={rowBusy(folder)}
                        onClick={() => void run(folder.id, () => flows.sync(ctx, folder, statuses[folder.id]))}
                      >
                        Sync
                      </button>
                      <button
                        type="button"
                        className="btn btn-ghost"
                        title="Re-import from folder"
                        aria-label="Re-import from folder"
                        disabled={rowBusy(folder)}
                        onClick={() => void run(folder.id, () => flows.reimport(ctx, folder))}
                      >
                        <Icon name="history" size={14} />
                      </button>
                    </>
                  )}
                  <button
                    type="button"
                    className="btn btn-ghost danger"
                    title="Remove from product (deletes imported files)"
                    aria-label="Remove from product (deletes imported files)"
                    disabled={rowBusy(folder)}
                    onClick={() => void run(folder.id, () => flows.remove(ctx, folder))}
                  >
                    <Icon name="trash" size={14} />
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      <div className="cf-foot">
        <label>
          Connect as{" "}
          <select
            aria-label="Role for the next connected folder"
            value={role}
            disabled={busy !== null}
            onChange={(event) => setRole(event.target.value as FolderRole)}
          >
            <option value="project">Project root folder</option>
            <option value="docs">Documentation folder</option>
          </select>
        </label>
        <button type="button" className="btn btn-primary" disabled={busy !== null} onClick={() => void run("connect", () => flows.connect(ctx, role))}>
          Connect a folder…
        </button>
      </div>
    </section>
  );
}
