// What the "Connected folders" settings section does: connect, sync, re-import and remove one
// folder of one product. Each flow asks through the modal's confirm dialog, saves the products
// list whole, and reports in one toast; the section only keeps the busy mark and the statuses.
import {
  pathsOverlap,
  isPathWithin,
  folderRole,
  productFolders,
  projectFolder,
  removeFolder,
  setFolderOfRole,
  updateFolder,
  type ConnectedFolder,
  type FolderRole,
  type Product,
} from "./connectedFolders";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import { errorText } from "../service/errorText";
import type { DocsToast } from "../service/shellFlows";
import type { FolderSyncEngine, ReimportCounts, SyncResult } from "./folderSyncEngine";
import { isSyncSafetyError, mountPath, planInSync, type SyncPlan } from "./syncPlan";

export type FolderStatus = { state: "loading" } | { state: "ready"; plan: SyncPlan } | { state: "error" };

export interface FolderSectionDeps {
  engine: Pick<FolderSyncEngine, "chooseFolder" | "importFolder" | "syncBack" | "reimport" | "removeImport"> &
    Partial<Pick<FolderSyncEngine, "reimportPlan" | "getSyncStatus">>;
  products(): readonly Product[];
  /** Puts the whole list into the products store and writes it. */
  saveProducts(products: Product[]): Promise<void>;
  toast: DocsToast;
  newId?(): string;
  now?(): number;
}

/** One product's section as it is open: where it runs and what it can ask. */
export interface FolderSectionContext {
  productId: string;
  workspacePath: string;
  confirm(options: ConfirmOptions): Promise<boolean>;
  reloadDocs(): void | Promise<void>;
  refreshStatus(folderId: string): void;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

export function statusText(status: FolderStatus | undefined): string {
  if (!status || status.state === "loading") return "Checking…";
  if (status.state === "error") return "Couldn’t read folder";
  if (planInSync(status.plan)) return "Up to date";
  const parts = [];
  if (status.plan.writes.length) parts.push(`${status.plan.writes.length} to push`);
  if (status.plan.deletes.length) parts.push(`${status.plan.deletes.length} to delete`);
  return parts.join(" · ");
}

function baseNameOf(path: string): string {
  const segments = path.replace(/\\/g, "/").replace(/\/+$/, "").split("/");
  return segments[segments.length - 1] || path;
}

const are = (n: number) => (n === 1 ? "is" : "are");

/** The re-import confirm's account of what happens: "12 documents that are not in the folder go to the basket; 3 are replaced …". */
export function reimportText(counts: ReimportCounts): string {
  const parts: string[] = [];
  if (counts.toBasket) {
    parts.push(`${plural(counts.toBasket, "document")} that ${are(counts.toBasket)} not in the folder go${counts.toBasket === 1 ? "es" : ""} to the basket`);
  }
  if (counts.replaced) {
    const what = parts.length ? String(counts.replaced) : plural(counts.replaced, "document");
    parts.push(`${what} ${are(counts.replaced)} replaced by the folder’s version`);
  }
  if (counts.added) parts.push(`${plural(counts.added, "new document")} come${counts.added === 1 ? "s" : ""} in`);
  return parts.length ? `${parts.join("; ")}.` : "Nothing changes: your Vantrel copy already matches the folder.";
}

export type RemoveKind = "mounted" | "trashing" | "unlinking";

export function removeKind(product: Product, folder: ConnectedFolder): RemoveKind {
  if (folder.mount) return "mounted";
  if ((product.docRoot ?? "") !== "" && folderRole(folder) !== "project") return "trashing";
  return "unlinking";
}

export function createFolderSectionFlows(deps: FolderSectionDeps) {
  const { engine, toast } = deps;
  const newId = deps.newId ?? (() => crypto.randomUUID());
  const now = deps.now ?? Date.now;

  function productOf(ctx: FolderSectionContext): Product {
    const product = deps.products().find((p) => p.id === ctx.productId);
    if (!product) throw new Error("That product no longer exists.");
    return product;
  }

  /** Replaces the product in the list and saves; the list is read again so no other change is lost. */
  async function saveProduct(next: Product): Promise<void> {
    await deps.saveProducts(deps.products().map((p) => (p.id === next.id ? next : p)));
  }

  const touched = (product: Product, folderId: string) =>
    updateFolder(product, folderId, (folder) => ({ ...folder, lastSyncedAt: now() }));

  return {
    async connect(ctx: FolderSectionContext, role: FolderRole): Promise<void> {
      try {
        const chosen = await engine.chooseFolder();
        if (!chosen) return;
        if (pathsOverlap(chosen, ctx.workspacePath)) {
          toast.error("That folder is inside the Vantrel storage (or contains it) — connect a folder from outside it.");
          return;
        }
        let product = productOf(ctx);
        const root = projectFolder(product);
        if (role === "docs" && root && isPathWithin(root.sourcePath, chosen)) {
          toast.error(
            isPathWithin(chosen, root.sourcePath)
              ? "That’s the project root — choose a documentation subfolder instead."
              : "That folder contains the project root, which would scan your whole project. Choose a documentation subfolder.",
          );
          return;
        }
        const folder: ConnectedFolder = { id: newId(), sourcePath: chosen, name: baseNameOf(chosen), mount: "", role };
        if (role === "docs") {
          const previous = productFolders(product).find((f) => folderRole(f) === "docs" && f.sourcePath !== chosen);
          if (previous) await engine.removeImport(ctx.workspacePath, product.docRoot ?? "", previous);
        }
        const count = await engine.importFolder(ctx.workspacePath, product.docRoot ?? "", folder);
        product = setFolderOfRole(productOf(ctx), { ...folder, lastSyncedAt: now() }, role);
        await saveProduct(product);
        await ctx.reloadDocs();
        toast.show(
          role === "project"
            ? `Connected “${folder.name}” as the project root · docs not imported`
            : `Connected “${folder.name}” · imported ${plural(count, "file")}`,
          "folder-plus",
        );
      } catch (error) {
        toast.error(`Couldn’t connect folder: ${errorText(error)}`);
      }
    },

    async sync(ctx: FolderSectionContext, folder: ConnectedFolder, status: FolderStatus | undefined): Promise<void> {
      let plan = status?.state === "ready" ? status.plan : null;
      // The confirm says what will be written and deleted, so a status still being read is waited for.
      if (!plan && engine.getSyncStatus) {
        plan = await engine.getSyncStatus(ctx.workspacePath, productOf(ctx).docRoot ?? "", folder).catch(() => null);
      }
      if (plan && planInSync(plan)) {
        toast.show("Already up to date", "check");
        return;
      }
      const deletedPart = plan && plan.deletes.length ? `, ${plural(plan.deletes.length, "file")} deleted` : "";
      const go = await ctx.confirm({
        title: `Sync “${folder.name}” to the project?`,
        message: plan
          ? `This will update the project folder: ${plural(plan.writes.length, "file")} written${deletedPart}. Continue?`
          : `Write your edits back to ${folder.sourcePath}?`,
        confirmLabel: "Sync",
        danger: Boolean(plan && plan.deletes.length),
      });
      if (!go) return;
      try {
        const product = productOf(ctx);
        const docRoot = product.docRoot ?? "";
        let result: SyncResult;
        try {
          result = await engine.syncBack(ctx.workspacePath, docRoot, folder);
        } catch (error) {
          if (!isSyncSafetyError(error)) throw error;
          const force = await ctx.confirm({
            title: `Delete ${plural(error.wouldDelete, "file")} from the project?`,
            message: `Your Vantrel copy of “${folder.name}” is empty, so syncing would delete every file under ${folder.sourcePath}. This usually means the folder couldn’t be read — only continue if you really meant to empty it.`,
            confirmLabel: "Delete anyway",
            danger: true,
          });
          if (!force) return;
          result = await engine.syncBack(ctx.workspacePath, docRoot, folder, { force: true });
        }
        await saveProduct(touched(productOf(ctx), folder.id));
        ctx.refreshStatus(folder.id);
        toast.show(
          `Synced “${folder.name}” · ${result.written} written${result.kept ? `, ${plural(result.kept, "replaced folder version")} kept in history` : ""}${result.deleted ? `, ${result.deleted} deleted` : ""}`,
          "external",
        );
      } catch (error) {
        toast.error(`Sync failed: ${errorText(error)}`);
      }
    },

    async reimport(ctx: FolderSectionContext, folder: ConnectedFolder): Promise<void> {
      let counts: ReimportCounts | null = null;
      try {
        if (engine.reimportPlan) counts = await engine.reimportPlan(ctx.workspacePath, productOf(ctx).docRoot ?? "", folder);
      } catch {
        // The re-import itself reports what cannot be read.
      }
      const go = await ctx.confirm({
        title: `Re-import “${folder.name}”?`,
        message: counts
          ? `Pull the latest from ${folder.sourcePath}: ${reimportText(counts)} Continue?`
          : `Pull the latest from ${folder.sourcePath}, overwriting your Vantrel copy. Unsynced edits under this folder will be lost. Continue?`,
        confirmLabel: "Re-import",
        danger: true,
      });
      if (!go) return;
      try {
        const docRoot = productOf(ctx).docRoot ?? "";
        let count: number;
        try {
          count = await engine.reimport(ctx.workspacePath, docRoot, folder);
        } catch (error) {
          if (!isSyncSafetyError(error)) throw error;
          const force = await ctx.confirm({
            title: `Trash ${plural(error.wouldDelete, "Vantrel file")}?`,
            message: `${folder.sourcePath} read as empty, so re-importing would move every Vantrel copy of “${folder.name}” to the trash basket. This usually means the folder couldn’t be read — only continue if it really is empty.`,
            confirmLabel: "Re-import anyway",
            danger: true,
          });
          if (!force) return;
          count = await engine.reimport(ctx.workspacePath, docRoot, folder, { force: true });
        }
        await saveProduct(touched(productOf(ctx), folder.id));
        await ctx.reloadDocs();
        ctx.refreshStatus(folder.id);
        toast.show(`Re-imported “${folder.name}” · ${plural(count, "file")}`, "history");
      } catch (error) {
        toast.error(`Re-import failed: ${errorText(error)}`);
      }
    },

    async remove(ctx: FolderSectionContext, folder: ConnectedFolder): Promise<void> {
      let product: Product;
      let kind: RemoveKind;
      let mount: string;
      try {
        product = productOf(ctx);
        kind = removeKind(product, folder);
        mount = kind === "mounted" ? mountPath(product.docRoot ?? "", folder) : "";
      } catch (error) {
        toast.error(`Couldn’t remove folder: ${errorText(error)}`);
        return;
      }
      const messages: Record<RemoveKind, string> = {
        mounted: `Delete the imported files under ${mount}/ from Vantrel and unlink the folder. The original folder at ${folder.sourcePath} is not touched.`,
        trashing: `Remove the files imported from this folder from Vantrel and unlink it. They go to the trash basket, so they're recoverable; the original folder at ${folder.sourcePath} is not touched.`,
        unlinking: `Unlink this folder. Its imported files were merged into the workspace, so they stay in Vantrel; the original folder at ${folder.sourcePath} is not touched.`,
      };
      const go = await ctx.confirm({
        title: `Remove “${folder.name}” from ${product.name}?`,
        message: messages[kind],
        confirmLabel: kind === "unlinking" ? "Unlink" : "Remove",
        danger: kind !== "unlinking",
      });
      if (!go) return;
      try {
        await engine.removeImport(ctx.workspacePath, product.docRoot ?? "", folder);
        await saveProduct(removeFolder(productOf(ctx), folder.id));
        await ctx.reloadDocs();
        toast.show(`Removed “${folder.name}” from ${product.name}`, "trash");
      } catch (error) {
        toast.error(`Couldn’t remove folder: ${errorText(error)}`);
      }
    },
  };
}

export type FolderSectionFlows = ReturnType<typeof createFolderSectionFlows>;
