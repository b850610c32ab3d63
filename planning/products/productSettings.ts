// Saving a product's settings, moving its document folder and moving the whole project storage.
// The operations take what they touch as ports, so the settings views stay thin.
import type { Product, ProductStatus } from "../model/records";
import { validateDocRootMove } from "../rules/products";
import { errorText } from "../../ui/shell/errorText";
import { THEME_PALETTE } from "../../ui/shell/colors";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";

/** The edits of the settings form; they reach the product only through Save (or Move). */
export interface ProductForm {
  name: string;
  color: string;
  icon: string;
  status: ProductStatus;
  folder: string;
}

export function initialForm(product: Product): ProductForm {
  return {
    name: typeof product.name === "string" ? product.name : "",
    color: product.color || THEME_PALETTE[0],
    icon: product.icon ?? "",
    status: product.status ?? "active",
    folder: typeof product.docRoot === "string" ? product.docRoot : "",
  };
}

/** The typed folder as it would be stored: trimmed, without trailing separators. */
export function typedFolder(text: string): string {
  return text.trim().replace(/[/\\]+$/, "");
}

/** "<n> document" or "<n> documents". */
export function documentCount(n: number): string {
  return `${n} document${n === 1 ? "" : "s"}`;
}

/** The stored product with the form's name, colour, icon and status; an empty icon is left out. */
export function withFormFields(product: Product, form: ProductForm): Product {
  const next: Product = { ...product, name: form.name.trim(), color: form.color, status: form.status };
  if (form.icon) next.icon = form.icon;
  else delete next.icon;
  return next;
}

type Toasts = { show(message: string, icon?: string): void; error(message: string): void };

export interface ProductPorts {
  products(): Product[];
  upsert(product: Product): void;
  saveAll(workspacePath: string, products: Product[]): Promise<void>;
  toast: Toasts;
}

export interface DocFolderPorts extends ProductPorts {
  confirm(options: ConfirmOptions): Promise<boolean>;
  moveFolder(workspacePath: string, from: string, to: string): Promise<number>;
  docRelpaths(): string[];
  activeRelpath(): string | null;
  closeDoc(): void;
  /** Reloads the document and folder lists; reports its own failure. */
  onDocsChanged(): Promise<void>;
}

export interface StoragePorts {
  confirm(options: ConfirmOptions): Promise<boolean>;
  pickDirectory(title: string): Promise<string | null>;
  moveStorage(from: string, toBase: string): Promise<{ workspace: WorkspaceRef; sourceRemoved: boolean }>;
  setWorkspace(ref: WorkspaceRef): void;
  removeRecent(path: string): void;
  toast: Toasts;
}

// Puts the product into the store and writes the whole list.
async function store(ports: ProductPorts, workspacePath: string, product: Product): Promise<void> {
  ports.upsert(product);
  await ports.saveAll(workspacePath, ports.products());
}

/** Save: name, status, colour and icon. The busy callback brackets the write. */
export async function saveProductSettings(
  ports: ProductPorts,
  workspacePath: string,
  productId: string,
  form: ProductForm,
  busy: (on: boolean) => void = () => {},
): Promise<void> {
  if (form.name.trim() === "") {
    ports.toast.error("Name cannot be empty.");
    return;
  }
  const product = ports.products().find((p) => p.id === productId);
  if (!product) return;
  busy(true);
  try {
    await store(ports, workspacePath, withFormFields(product, form));
    ports.toast.show("Product settings saved", "pencil");
  } catch (err) {
    ports.toast.error(errorText(err));
  } finally {
    busy(false);
  }
}

/** Move of a non-root product's document folder on disk; only the new `docRoot` is saved. */
export async function moveDocFolder(
  ports: DocFolderPorts,
  workspacePath: string,
  productId: string,
  typed: string,
  busy: (on: boolean) => void = () => {},
): Promise<void> {
  const product = ports.products().find((p) => p.id === productId);
  if (!product || !product.docRoot) return;
  const problem = validateDocRootMove(typed, product, ports.products());
  if (problem) {
    ports.toast.error(problem);
    return;
  }
  const from = product.docRoot;
  const to = typedFolder(typed);
  const count = ports.docRelpaths().filter((relpath) => relpath.startsWith(from + "/")).length;
  const ok = await ports.confirm({
    title: "Move document folder?",
    message: `Move ${documentCount(count)} from “${from}” to “${to}” on disk. The folder is changed only now.`,
    confirmLabel: "Move",
  });
  if (!ok) return;
  busy(true);
  try {
    const moved = await ports.moveFolder(workspacePath, from, to);
    // The stored product, not the form: unsaved edits of the name and the rest stay unsaved.
    const current = ports.products().find((p) => p.id === productId) ?? product;
    await store(ports, workspacePath, { ...current, docRoot: to });
    const open = ports.activeRelpath();
    if (open !== null && open.startsWith(from + "/")) ports.closeDoc();
    await ports.onDocsChanged();
    ports.toast.show(`Moved ${documentCount(moved)} to ${to}`, "folder");
  } catch (err) {
    ports.toast.error(errorText(err));
  } finally {
    busy(false);
  }
}

/** Moves the whole workspace folder elsewhere and reopens the window there. */
export async function moveProjectStorage(
  ports: StoragePorts,
  workspacePath: string,
  busy: (on: boolean) => void = () => {},
): Promise<void> {
  const chosen = await ports.pickDirectory("Choose where to keep this project’s storage");
  if (!chosen) return;
  const ok = await ports.confirm({
    title: "Move project storage?",
    message: `Move this project’s entire storage folder — every product, document, history and setting — into “${chosen}”. The window reopens at the new location.`,
    confirmLabel: "Move",
    danger: true,
  });
  if (!ok) return;
  busy(true);
  try {
    const { workspace, sourceRemoved } = await ports.moveStorage(workspacePath, chosen);
    ports.setWorkspace(workspace);
    ports.removeRecent(workspacePath);
    ports.toast.show(
      sourceRemoved
        ? `Moved storage to ${workspace.path}`
        : `Storage is now at ${workspace.path} — the old folder couldn’t be removed, delete it manually.`,
      "folder",
    );
  } catch (err) {
    ports.toast.error(errorText(err));
  } finally {
    busy(false);
  }
}
