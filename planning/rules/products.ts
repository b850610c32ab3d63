// Products, their document folders and their connected folders.
import type { ConnectedFolder, FolderRole, Product } from "../model/records";
import { validateRelativePath } from "./paths";

/** The folder at the workspace root that is reserved for product folders. */
export const PRODUCTS_FOLDER = "products";

/** A folder-safe slug of a product name; "product" when nothing usable is left. */
export function productSlug(name: string): string {
  const slug = name
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return slug === "" ? "product" : slug;
}

/** The slug itself when free among the products, else the first free slug-2, slug-3, … */
export function uniqueProductSlug(slug: string, products: readonly Product[]): string {
  const taken = new Set(products.map((product) => product.slug));
  if (!taken.has(slug)) return slug;
  let n = 2;
  while (taken.has(`${slug}-${n}`)) n += 1;
  return `${slug}-${n}`;
}

export function productDocRoot(slug: string): string {
  return `${PRODUCTS_FOLDER}/${slug}`;
}

function numberOr0(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** By `order`, ties by `createdAt`, remaining ties in list order. */
export function sortProducts(products: readonly Product[]): Product[] {
  return [...products].sort(
    (a, b) => numberOr0(a.order) - numberOr0(b.order) || numberOr0(a.createdAt) - numberOr0(b.createdAt),
  );
}

/** The first product by `sortProducts`, or null for an empty list. */
export function firstProduct(products: readonly Product[]): Product | null {
  return sortProducts(products)[0] ?? null;
}

export function nextProductOrder(products: readonly Product[]): number {
  if (products.length === 0) return 0;
  return Math.max(...products.map((product) => numberOr0(product.order))) + 1;
}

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

/** Why a typed folder cannot become the product's document folder, or null when it can. */
export function validateDocRootMove(typed: string, product: Product, products: readonly Product[]): string | null {
  const folder = typed.trim().replace(/[/\\]+$/, "");
  if (folder === "") return "Folder is required.";
  const check = validateRelativePath(folder);
  if (!check.ok) return check.error || "Invalid folder path.";
  if (folder === docRootOf(product)) return "That is already the current folder.";
  for (const other of products) {
    const root = docRootOf(other);
    if (other.id === product.id || root === "") continue;
    if (folder === root) return `That folder belongs to “${other.name}”.`;
    if (folder.startsWith(root + "/") || root.startsWith(folder + "/")) return `That folder overlaps “${other.name}”.`;
  }
  return null;
}

/** The active product of a workspace after a load: the root product, else the first by order. */
export function loadActiveProduct(products: readonly Product[]): Product | null {
  return products.find((product) => docRootOf(product) === "") ?? firstProduct(products);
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
