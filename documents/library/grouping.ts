// What the library lists: the product's documents narrowed to a release scope, pinned and
// grouped by type or folder. Pure functions of the document and folder lists.
import { docInRelease, isOwnedPath, productDocFilter, sortReleases, type Product, type Release } from "../../planning";
import { docTypeOrder, type Doc, type DocType } from "../model/doc";

const collator = new Intl.Collator(undefined);
const byName = (a: { name: string }, b: { name: string }) => collator.compare(a.name, b.name);

/** A copy sorted by name; equal names keep their order. */
export function sortDocsByName(docs: readonly Doc[]): Doc[] {
  return [...docs].sort(byName);
}

export function pinnedDocs(docs: readonly Doc[]): Doc[] {
  return sortDocsByName(docs.filter((d) => d.pinned));
}

export function groupDocsByType(docs: readonly Doc[]): { type: DocType; docs: Doc[] }[] {
  return docTypeOrder
    .map((type) => ({ type, docs: sortDocsByName(docs.filter((d) => d.type === type)) }))
    .filter((g) => g.docs.length > 0);
}

export interface FolderTree {
  files: Doc[];
  folders: { name: string; path: string; tree: FolderTree }[];
}

/** Every listed folder gets a node, with or without documents; each document sits in its folder's node. */
export function buildFolderTree(docs: readonly Doc[], folders: readonly string[]): FolderTree {
  const root: FolderTree = { files: [], folders: [] };
  const nodeAt = (segments: readonly string[]) => {
    let node = root;
    let path = "";
    for (const name of segments) {
      path = path ? `${path}/${name}` : name;
      let child = node.folders.find((f) => f.name === name);
      if (!child) node.folders.push((child = { name, path, tree: { files: [], folders: [] } }));
      node = child.tree;
    }
    return node;
  };
  const segmentsOf = (path: string) => path.split("/").filter((s) => s !== "");
  for (const folder of folders) nodeAt(segmentsOf(folder));
  for (const doc of docs) nodeAt(segmentsOf(doc.relpath).slice(0, -1)).files.push(doc);
  const sortNode = (node: FolderTree) => {
    node.folders.sort(byName);
    node.files = sortDocsByName(node.files);
    node.folders.forEach((f) => sortNode(f.tree));
  };
  sortNode(root);
  return root;
}

export interface FolderSection {
  name: string;
  path: string;
  files: Doc[];
}

/** Every folder as a section of its own documents, but for a document-less folder that only holds folders. */
export function flattenFolderSections(tree: FolderTree): FolderSection[] {
  const sections: FolderSection[] = [];
  const walk = (node: FolderTree) => {
    for (const folder of node.folders) {
      const { files, folders } = folder.tree;
      if (files.length > 0 || folders.length === 0) sections.push({ name: folder.name, path: folder.path, files });
      walk(folder.tree);
    }
  };
  walk(tree);
  return sections.sort((a, b) => collator.compare(a.path, b.path));
}

export type ReleaseScope = "all" | "unassigned" | string;

export interface LibraryLists {
  productDocs: Doc[];
  folders: string[];
  releases: Release[];
  visible: Doc[];
}

/** The product filter, the product's releases and the documents the scope shows. */
export function libraryLists(
  docs: readonly Doc[],
  folders: readonly string[],
  products: readonly Product[],
  activeProduct: Product | null,
  allReleases: readonly Release[],
  scope: ReleaseScope,
): LibraryLists {
  if (!activeProduct) return { productDocs: [...docs], folders: [...folders], releases: [], visible: [...docs] };
  const keep = productDocFilter(activeProduct, products);
  const root = activeProduct.docRoot;
  const productDocs = docs.filter((d) => keep(d.relpath));
  const productFolders = folders.filter((f) => (root !== "" ? f === root || f.startsWith(root + "/") : !isOwnedPath(f, products)));
  const releases = sortReleases(allReleases.filter((r) => r.productId === activeProduct.id));
  let visible = productDocs;
  if (scope === "unassigned") visible = productDocs.filter((d) => releases.every((r) => !docInRelease(d, r)));
  else if (scope !== "all") {
    const release = releases.find((r) => r.id === scope);
    if (release) visible = productDocs.filter((d) => docInRelease(d, release));
  }
  return { productDocs, folders: productFolders, releases, visible };
}

export { folderOf } from "../model/paths";
