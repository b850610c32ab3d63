// The new-project sequence: the storage folder, its one product, the project root and an
// imported documentation folder; and the checks on the folders the user picks.
import type { ConnectedFolder, FolderRole, Product } from "../../planning";
import { baseName, isPathWithin, nextProductOrder, pathsOverlap, productDocRoot, productSlug, setFolderOfRole, uniqueProductSlug } from "../../planning";
import type { Services } from "../../ui/stores/services";
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";

/** A folder under the project root offered as its documentation. */
export interface DocFolderCandidate {
  relpath: string;
  name: string;
  depth: number;
  markdownCount: number;
  score: number;
  sourcePath: string;
}

/** What the wizard needs of the project and connection services. */
export interface NewProjectPorts {
  defaultStorageBase(): Promise<string>;
  proposeStoragePath(base: string, name: string): string;
  createProject(options: { name: string; storagePath: string }): Promise<{ workspace: WorkspaceRef }>;
  chooseFolder(): Promise<string | null>;
  findDocFolders(root: string): Promise<DocFolderCandidate[]>;
  importFolder(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<number>;
  loadProducts(workspacePath: string): Promise<readonly unknown[]>;
  saveProducts(workspacePath: string, products: readonly Product[]): Promise<void>;
}

interface StorageProposal {
  defaultStorageBase(): Promise<string> | string;
  proposeStoragePath(base: string, name: string): string;
}

interface ConnectionImport {
  findDocFolders(root: string): Promise<DocFolderCandidate[]>;
  importFolder(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<number>;
}

function member<T>(owner: object, name: string): T {
  const value = (owner as Record<string, unknown>)[name];
  if (typeof value !== "function") throw new Error(`The ${name} service is not available yet.`);
  return (value as (...args: unknown[]) => unknown).bind(owner) as T;
}

/** The ports over the window's `services`; a member its owner has not built fails when used. */
export function newProjectPorts(services: Services): NewProjectPorts {
  const project: StorageProposal = services.project;
  const connection: ConnectionImport = services.connection;
  return {
    defaultStorageBase: async () => member<StorageProposal["defaultStorageBase"]>(project, "defaultStorageBase")(),
    proposeStoragePath: (base, name) => member<StorageProposal["proposeStoragePath"]>(project, "proposeStoragePath")(base, name),
    createProject: (options) => services.project.createProject(options),
    chooseFolder: () => services.connection.chooseFolder(),
    findDocFolders: (root) => member<ConnectionImport["findDocFolders"]>(connection, "findDocFolders")(root),
    importFolder: (ws, docRoot, folder) => member<ConnectionImport["importFolder"]>(connection, "importFolder")(ws, docRoot, folder),
    loadProducts: (ws) => services.products.load(ws),
    saveProducts: (ws, products) => services.products.saveAll(ws, products as never),
  };
}

export const NO_STORAGE_BASE = "Couldn't resolve a default storage location.";
export const ROOT_IN_STORAGE = "That folder is inside the Vantrel storage — choose your project folder from outside it.";
export const DOCS_IN_STORAGE = "That folder is inside the Vantrel storage — choose a documentation folder from outside it.";
export const DOCS_HOLD_ROOT = "That folder is (or contains) the project root — choose a documentation subfolder instead.";

/** Why a picked project root is refused, or null. */
export function rootProblem(folder: string, storagePath: string | null): string | null {
  return storagePath !== null && pathsOverlap(folder, storagePath) ? ROOT_IN_STORAGE : null;
}

/** Why a picked documentation folder is refused, or null. */
export function docsProblem(folder: string, storagePath: string | null, root: string): string | null {
  if (storagePath !== null && pathsOverlap(folder, storagePath)) return DOCS_IN_STORAGE;
  if (root !== "" && isPathWithin(root, folder)) return DOCS_HOLD_ROOT;
  return null;
}

/** The list with a hand-picked folder appended unless it is listed already. */
export function withCandidate(candidates: readonly DocFolderCandidate[], folder: string): DocFolderCandidate[] {
  if (candidates.some((c) => c.sourcePath === folder)) return [...candidates];
  const name = baseName(folder);
  return [...candidates, { sourcePath: folder, relpath: name, name, depth: 1, markdownCount: 0, score: 0 }];
}

export function connectedFolder(sourcePath: string, role: FolderRole, id: string, now: number): ConnectedFolder {
  return { id, sourcePath, name: baseName(sourcePath), mount: "", role, lastSyncedAt: now };
}

/** The one product of the new workspace; it has no other products to clash with. */
export function wizardProduct(name: string, color: string, id: string, now: number): Product {
  const slug = uniqueProductSlug(productSlug(name), []);
  return {
    id,
    name: name.trim(),
    slug,
    color,
    order: nextProductOrder([]),
    status: "active",
    createdAt: now,
    docRoot: productDocRoot(slug),
  };
}

export interface NewProjectChoice {
  name: string;
  color: string;
  storagePath: string;
  /** Empty: none chosen. */
  root: string;
  docs: string;
}

export function existingWorkspaceMessage(path: string): string {
  return `“${path}” already holds a Vantrel workspace — choose another project name.`;
}

/**
 * Makes the project. A storage folder that already holds products belongs to another
 * workspace: the sequence stops before it writes a record or copies a file there.
 */
export async function startNewProject(
  choice: NewProjectChoice,
  ports: NewProjectPorts,
  deps: { uuid(): string; now(): number },
): Promise<WorkspaceRef> {
  const { workspace } = await ports.createProject({ name: choice.name.trim(), storagePath: choice.storagePath });
  if ((await ports.loadProducts(workspace.path)).length > 0) throw new Error(existingWorkspaceMessage(workspace.path));
  let product = wizardProduct(choice.name, choice.color, deps.uuid(), deps.now());
  const links: Array<[string, FolderRole]> = [
    [choice.root, "project"],
    [choice.docs, "docs"],
  ];
  for (const [path, role] of links) {
    if (path === "") continue;
    const folder = connectedFolder(path, role, deps.uuid(), deps.now());
    await ports.importFolder(workspace.path, product.docRoot, folder);
    product = setFolderOfRole(product, folder, role);
  }
  await ports.saveProducts(workspace.path, [product]);
  return workspace;
}
