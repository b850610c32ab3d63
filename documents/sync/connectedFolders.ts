// Products as the document folders and the folder sync see them: the records, which documents
// a product owns, and the connected folders tied to it. Planning keeps its other rules for
// products and hands these out under the same names.

export type ProductStatus = "active" | "paused" | "archived";
export type FolderRole = "docs" | "project";

/** A folder outside the workspace tied to a product. */
export interface ConnectedFolder {
  id: string;
  /** Absolute path, either separator. */
  sourcePath: string;
  name: string;
  /** Sub-path below the product's `docRoot` where its copies live; empty is the `docRoot` itself. */
  mount: string;
  /** Absent counts as "docs". */
  role?: FolderRole;
  lastSyncedAt?: number;
}

export interface Product {
  id: string;
  name: string;
  /** Names the product's settings folder; never changed after creation. */
  slug: string;
  color: string;
  icon?: string;
  order: number;
  status: ProductStatus;
  createdAt: number;
  /** Workspace-relative folder without trailing "/"; empty marks the root product. */
  docRoot: string;
  folders?: ConnectedFolder[];
}

/** The folder at the workspace root that is reserved for product folders. */
export const PRODUCTS_FOLDER = "products";

function docRootOf(product: Product): string {
  return typeof product.docRoot === "string" ? product.docRoot : "";
}

function isAtOrBelow(relpath: string, folder: string): boolean {
  return relpath === folder || relpath.startsWith(folder + "/");
}

/** True when the relpath lies in the reserved products folder or in some non-root product's folder. */
export function isOwnedPath(relpath: string, products: readonly Product[]): boolean {
  if (isAtOrBelow(relpath, PRODUCTS_FOLDER)) return true;
  return products.some((product) => {
    const root = docRootOf(product);
    return root !== "" && isAtOrBelow(relpath, root);
  });
}

/**
 * Which documents a product shows: those below its `docRoot`, or for the root
 * product every document no other product owns (and none under "products/").
 */
export function productDocFilter(product: Product, products: readonly Product[]): (relpath: string) => boolean {
  const root = docRootOf(product);
  // The folders' prefixes are made once: the test runs over every document of the workspace.
  if (root !== "") {
    const prefix = root + "/";
    return (relpath) => relpath.startsWith(prefix);
  }
  const owned = [PRODUCTS_FOLDER, ...products.map(docRootOf).filter((folder) => folder !== "")];
  const prefixes = owned.map((folder) => folder + "/");
  return (relpath) => !owned.some((folder, i) => relpath === folder || relpath.startsWith(prefixes[i]));
}

// Connected folders.

export function productFolders(product: Product): ConnectedFolder[] {
  return Array.isArray(product.folders) ? product.folders : [];
}

export function folderRole(folder: ConnectedFolder): FolderRole {
  return folder.role ?? "docs";
}

export function isDocsFolder(folder: ConnectedFolder): boolean {
  return folderRole(folder) === "docs";
}

export function projectFolder(product: Product): ConnectedFolder | undefined {
  return productFolders(product).find((folder) => folder.role === "project");
}

export function docsFolder(product: Product): ConnectedFolder | undefined {
  return productFolders(product).find(isDocsFolder);
}

/** The default folder for the product's new documents: `docRoot` joined with the docs folder's mount. */
export function productDocsPath(product: Product): string {
  const parts = [docRootOf(product), docsFolder(product)?.mount ?? ""];
  return parts.filter((part) => part !== "").join("/");
}

export function addFolder(product: Product, folder: ConnectedFolder): Product {
  return { ...product, folders: [...productFolders(product), folder] };
}

/** Replaces every folder of the role by this one, with that role and an empty mount. */
export function setFolderOfRole(product: Product, folder: ConnectedFolder, role: FolderRole): Product {
  const kept = productFolders(product).filter((existing) => folderRole(existing) !== role);
  return { ...product, folders: [...kept, { ...folder, role, mount: "" }] };
}

export function updateFolder(
  product: Product,
  folderId: string,
  change: (folder: ConnectedFolder) => ConnectedFolder,
): Product {
  const folders = productFolders(product);
  if (!folders.some((folder) => folder.id === folderId)) return product;
  return { ...product, folders: folders.map((folder) => (folder.id === folderId ? change(folder) : folder)) };
}

export function removeFolder(product: Product, folderId: string): Product {
  const folders = productFolders(product);
  if (!folders.some((folder) => folder.id === folderId)) return product;
  return { ...product, folders: folders.filter((folder) => folder.id !== folderId) };
}

// Plain path comparisons.

function comparable(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "");
}

/** True when the path is the base or lies below it; case-sensitive, either separator. */
export function isPathWithin(path: string, base: string): boolean {
  const p = comparable(path);
  const b = comparable(base);
  return p === b || p.startsWith(b + "/");
}

export function pathsOverlap(a: string, b: string): boolean {
  return isPathWithin(a, b) || isPathWithin(b, a);
}
