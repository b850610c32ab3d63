// Products, their document folders and their connected folders.
import { PRODUCTS_FOLDER } from "../../documents";
import type { Product } from "../model/records";
import { validateRelativePath } from "./paths";

// The rules the documents folder needs stand there; planning hands them out under their names.
export {
  addFolder,
  docsFolder,
  folderRole,
  isDocsFolder,
  isOwnedPath,
  productDocFilter,
  productDocsPath,
  productFolders,
  PRODUCTS_FOLDER,
  projectFolder,
  removeFolder,
  setFolderOfRole,
  updateFolder,
} from "../../documents";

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
