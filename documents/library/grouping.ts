// What the library lists: the product's documents narrowed to a release scope, pinned and
// grouped by type or folder. Pure functions of the document and folder lists.
import { docInRelease, sortReleases, type Release } from "./releases";
import { isOwnedPath, productDocFilter, type Product } from "../sync/connectedFolders";
import { docTypeOrder, type Doc, type DocType } from "../model/doc";
import { folderOf } from "../model/paths";

const collator = new Intl.Collator(undefined);

/**
 * Every name met so far in the user's collation order, each with a rank (names the collation
 * finds equal share one), so sorting thousands of documents again after one joined compares
 * numbers. A name not met before is placed by a binary search with the collation and ranked
 * between its neighbours; the ranks are numbered afresh only when no number is left between.
 */
const nameOrder: { sorted: string[]; ranks: number[]; rank: Map<string, number> } = { sorted: [], ranks: [], rank: new Map() };
/** Past this many names the order starts over, so a long session of workspaces does not keep every name. */
const NAME_ORDER_LIMIT = 200_000;

function renumber(sorted: readonly string[], sameAsPrevious: (k: number) => boolean): void {
  const ranks: number[] = new Array(sorted.length);
  const rank = new Map<string, number>();
  let r = 0;
  sorted.forEach((name, k) => {
    if (k > 0 && !sameAsPrevious(k)) r += 1;
    ranks[k] = r;
    rank.set(name, r);
  });
  nameOrder.sorted = sorted as string[];
  nameOrder.ranks = ranks;
  nameOrder.rank = rank;
}

function rankNames(names: readonly string[]): Map<string, number> {
  let fresh = names.filter((name) => !nameOrder.rank.has(name));
  if (fresh.length === 0) return nameOrder.rank;
  if (nameOrder.sorted.length + fresh.length > NAME_ORDER_LIMIT) {
    renumber([], () => false);
    fresh = [...names];
  }
  fresh = [...new Set(fresh)];
  const { sorted } = nameOrder;
  if (fresh.length * Math.log2(sorted.length + 2) >= sorted.length) {
    // Many: sorted among themselves and merged in.
    fresh.sort(collator.compare);
    const merged: string[] = [];
    let i = 0;
    let j = 0;
    while (i < sorted.length || j < fresh.length) {
      if (j >= fresh.length || (i < sorted.length && collator.compare(sorted[i], fresh[j]) <= 0)) merged.push(sorted[i++]);
      else merged.push(fresh[j++]);
    }
    renumber(merged, (k) => collator.compare(merged[k - 1], merged[k]) === 0);
    return nameOrder.rank;
  }
  for (const name of fresh) {
    // The first place whose name does not come before this one.
    let lo = 0;
    let hi = nameOrder.sorted.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (collator.compare(nameOrder.sorted[mid], name) < 0) lo = mid + 1;
      else hi = mid;
    }
    const equal = lo < nameOrder.sorted.length && collator.compare(nameOrder.sorted[lo], name) === 0;
    let r = rankBetween(lo, equal);
    if (r === null) {
      // No number left between the neighbours: every name is ranked again, in the same order.
      const { sorted, ranks } = nameOrder;
      renumber(sorted, (k) => ranks[k - 1] === ranks[k]);
      r = rankBetween(lo, equal)!;
    }
    nameOrder.sorted.splice(lo, 0, name);
    nameOrder.ranks.splice(lo, 0, r);
    nameOrder.rank.set(name, r);
  }
  return nameOrder.rank;
}

/** The rank for a name placed at `at`: its equal's, or one between its neighbours'; null when none is left. */
function rankBetween(at: number, equal: boolean): number | null {
  const { ranks } = nameOrder;
  if (equal) return ranks[at];
  if (ranks.length === 0) return 0;
  if (at === 0) return ranks[0] - 1;
  if (at === ranks.length) return ranks[at - 1] + 1;
  const r = (ranks[at - 1] + ranks[at]) / 2;
  return r > ranks[at - 1] && r < ranks[at] ? r : null;
}

/**
 * Places the names of documents and folders about to be listed in the collation order, so the
 * library's first drawing of them sorts by numbers.
 */
export function orderNamesAhead(relpaths: readonly string[]): void {
  rankNames(relpaths.map((relpath) => relpath.slice(relpath.lastIndexOf("/") + 1)));
}

/** A copy sorted by name in the user's collation; equal names keep their order. */
export function sortDocsByName<T extends { name: string }>(docs: readonly T[]): T[] {
  const rank = rankNames(docs.map((d) => d.name));
  const ranks = Float64Array.from(docs, (d) => rank.get(d.name)!);
  // Places compared by their ranks, equal ones by place, so the order is that of a stable sort.
  const order = Array.from(docs, (_, i) => i).sort((a, b) => ranks[a] - ranks[b] || a - b);
  return order.map((i) => docs[i]);
}

export function pinnedDocs(docs: readonly Doc[]): Doc[] {
  return sortDocsByName(docs.filter((d) => d.pinned));
}

export function groupDocsByType(docs: readonly Doc[]): { type: DocType; docs: Doc[] }[] {
  // Every name ranked at once: group by group, each group's new names would be merged into
  // all the names ranked before it.
  rankNames(docs.map((d) => d.name));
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
  // Ranked at once, rather than folder by folder each placed among the names before it.
  rankNames([...docs.map((d) => d.name), ...folders.map((f) => f.slice(f.lastIndexOf("/") + 1))]);
  const sortNode = (node: FolderTree) => {
    node.folders = sortDocsByName(node.folders);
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

/** What the library draws of its documents: folder sections and the root's documents, or type groups. */
export interface LibraryGroups {
  folderSections: FolderSection[];
  rootDocs: Doc[];
  typeGroups: { type: DocType; docs: Doc[] }[];
}

export function groupLibrary(byType: boolean, visible: readonly Doc[], folders: readonly string[]): LibraryGroups {
  if (byType) return { folderSections: [], rootDocs: [], typeGroups: groupDocsByType(visible) };
  return {
    folderSections: flattenFolderSections(buildFolderTree(visible.filter((d) => folderOf(d.relpath) !== ""), folders)),
    rootDocs: sortDocsByName(visible.filter((d) => folderOf(d.relpath) === "")),
    typeGroups: [],
  };
}

/**
 * The documents of `prev` that `next` holds in their place as another object of the same path,
 * name, type and pin (a text saved or changed on disk), keyed by the old object; null when
 * anything else differs, which may move a document in the groups.
 */
export function replacedInPlace(prev: readonly Doc[], next: readonly Doc[]): Map<Doc, Doc> | null {
  if (prev.length !== next.length) return null;
  const replaced = new Map<Doc, Doc>();
  for (let i = 0; i < prev.length; i++) {
    const [a, b] = [prev[i], next[i]];
    if (a === b) continue;
    if (a.relpath !== b.relpath || a.name !== b.name || a.type !== b.type || a.pinned !== b.pinned) return null;
    replaced.set(a, b);
  }
  return replaced;
}

/** `groups` with the replaced documents in their places: an autosave does not sort the workspace again. */
export function withReplacedDocs(groups: LibraryGroups, replaced: ReadonlyMap<Doc, Doc>): LibraryGroups {
  if (replaced.size === 0) return groups;
  const swap = (docs: Doc[]) => (docs.some((d) => replaced.has(d)) ? docs.map((d) => replaced.get(d) ?? d) : docs);
  return {
    folderSections: groups.folderSections.map((section) => {
      const files = swap(section.files);
      return files === section.files ? section : { ...section, files };
    }),
    rootDocs: swap(groups.rootDocs),
    typeGroups: groups.typeGroups.map((group) => {
      const docs = swap(group.docs);
      return docs === group.docs ? group : { ...group, docs };
    }),
  };
}

export type ReleaseScope = "all" | "unassigned" | string;

export interface LibraryLists {
  productDocs: Doc[];
  folders: string[];
  releases: Release[];
  visible: Doc[];
}

interface ProductList {
  docs: readonly Doc[];
  length: number;
  product: Product;
  products: readonly Product[];
  shown: Doc[];
}

const productLists = new WeakMap<readonly Doc[], ProductList>();
// The list worked out last: the next one (a move, a rename) is read against it.
let lastProductList: ProductList | null = null;

/**
 * `next.filter` by `keep`, read against a list `prev` whose filtered form is `prevShown`: the
 * documents of `next` that `prev` holds in the same order are taken as `prev` took them, and only
 * the rest is tested. Equal to the plain filter for any two lists; it costs a test per document
 * only where `next` differs from `prev`, as after a move (some gone, the moved ones at the end).
 */
function filterAgainst(prev: readonly Doc[], prevShown: readonly Doc[], next: readonly Doc[], keep: (relpath: string) => boolean): Doc[] {
  const shown: Doc[] = [];
  let i = 0;
  let j = 0;
  for (const doc of prev) {
    const wasShown = j < prevShown.length && prevShown[j] === doc;
    if (wasShown) j++;
    if (i < next.length && next[i] === doc) {
      if (wasShown) shown.push(doc);
      i++;
    }
  }
  for (; i < next.length; i++) if (keep(next[i].relpath)) shown.push(next[i]);
  return shown;
}

/**
 * The documents of `docs` that `product` shows (`productDocFilter`), worked out once per list:
 * the shell and the library ask for it in the same update. A new list is read against the one
 * before it, so a move tests only the documents it placed. A list that grew or shrank in place
 * is read again.
 */
export function productDocsOf(docs: readonly Doc[], product: Product, products: readonly Product[]): Doc[] {
  const same = (list: ProductList | null | undefined): list is ProductList =>
    !!list && list.length === list.docs.length && list.product === product && list.products === products;
  const kept = productLists.get(docs);
  if (same(kept)) return kept.shown;
  const keep = productDocFilter(product, products);
  const last = lastProductList;
  const shown = same(last) ? filterAgainst(last.docs, last.shown, docs, keep) : docs.filter((d) => keep(d.relpath));
  const list = { docs, length: docs.length, product, products, shown };
  productLists.set(docs, list);
  lastProductList = list;
  return shown;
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
  const root = activeProduct.docRoot;
  const productDocs = productDocsOf(docs, activeProduct, products);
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

/**
 * `next`, each of whose lists that holds the same items as `prev`'s is `prev`'s own array, so
 * the sorting and grouping memoised on them are not done again: the products and releases that
 * arrive after the documents usually leave every document shown.
 */
export function steadyLists(prev: LibraryLists | null, next: LibraryLists): LibraryLists {
  if (!prev) return next;
  const same = <T>(a: readonly T[], b: readonly T[]) => a.length === b.length && a.every((item, i) => item === b[i]);
  return {
    productDocs: same(prev.productDocs, next.productDocs) ? prev.productDocs : next.productDocs,
    folders: same(prev.folders, next.folders) ? prev.folders : next.folders,
    releases: same(prev.releases, next.releases) ? prev.releases : next.releases,
    visible: same(prev.visible, next.visible) ? prev.visible : next.visible,
  };
}

export { folderOf } from "../model/paths";

const MOVED_IN_PLACE_LIMIT = 2000;

/**
 * `groups` (grouped from `prev`) brought to `next` for a list that kept most of its documents in
 * their order and added some at its end, as a move or a rename leaves it: the leavers come out
 * of their sections and each newcomer goes into its own, after the names it sorts with, as a
 * stable sort of `next` would place it. Null when too many join, or when a section would
 * appear or disappear; the caller then groups `next` afresh.
 */
export function withMovedDocs(byType: boolean, groups: LibraryGroups, prev: readonly Doc[], next: readonly Doc[]): LibraryGroups | null {
  const keyOf = (doc: Doc) => (byType ? doc.type : folderOf(doc.relpath));
  // `next` read as the documents of `prev` it keeps, in their order, then the rest: those
  // follow every kept one in the list, so each goes after the kept names it sorts with.
  const gone = new Map<string, Set<Doc>>();
  let j = 0;
  for (const doc of prev) {
    if (j < next.length && next[j] === doc) j++;
    else {
      const key = keyOf(doc);
      const set = gone.get(key);
      if (set) set.add(doc);
      else gone.set(key, new Set([doc]));
    }
  }
  const added = next.slice(j);
  if (added.length === 0 && gone.size === 0) return groups;
  // Past this many, sorting the whole list again costs less than placing each one.
  if (added.length > MOVED_IN_PLACE_LIMIT) return null;
  const rank = rankNames(added.map((d) => d.name));
  const arriving = new Map<string, Doc[]>();
  for (const doc of added) {
    const list = arriving.get(keyOf(doc));
    if (list) list.push(doc);
    else arriving.set(keyOf(doc), [doc]);
  }
  let failed = false;
  const update = (docs: Doc[], key: string, mayEmpty: boolean): Doc[] => {
    const incoming = arriving.get(key);
    arriving.delete(key);
    const leaving = gone.get(key);
    const left = leaving ? docs.filter((d) => !leaving.has(d)) : docs;
    if (!incoming) {
      if (left.length === 0 && docs.length > 0 && !mayEmpty) failed = true;
      return left;
    }
    const out = left === docs ? [...docs] : left;
    for (const doc of incoming) {
      const r = rank.get(doc.name)!;
      // After every name that does not sort after this one.
      let lo = 0;
      let hi = out.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        const other = rank.get(out[mid].name);
        // A name no longer ranked: the order started over since these groups were made.
        if (other === undefined) {
          failed = true;
          return out;
        }
        if (other <= r) lo = mid + 1;
        else hi = mid;
      }
      out.splice(lo, 0, doc);
    }
    return out;
  };
  let result: LibraryGroups;
  if (byType) {
    const typeGroups = groups.typeGroups.map((g) => {
      const docs = update(g.docs, g.type, false);
      return docs === g.docs ? g : { ...g, docs };
    });
    result = { folderSections: [], rootDocs: [], typeGroups };
  } else {
    const rootDocs = update(groups.rootDocs, "", true);
    const folderSections = groups.folderSections.map((s) => {
      const files = update(s.files, s.path, false);
      return files === s.files ? s : { ...s, files };
    });
    result = { folderSections, rootDocs, typeGroups: [] };
  }
  // A newcomer in a folder or of a type that has no section yet.
  return failed || arriving.size > 0 ? null : result;
}
