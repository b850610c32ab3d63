// Product records: one `products/<slug>/settings.json` each, with the legacy `products.json`
// read when no product file is found and removed by the next save.
import { isSafeSegment, joinPath, vantrelFolder } from "../../shell/paths";
import type { JsonFiles } from "./jsonFile";
import { HELD_RECHECK_MS, type ListFollower } from "./listFiles";
import { byId, keepIdentity, mergeRecords, sameRecords } from "./recordMerge";
import { errorText } from "../../shell/errorText";

/** The fields the file mechanics read; the rest of a product is kept as it is. */
export interface ProductFields {
  id: string;
  name?: unknown;
  slug?: unknown;
  order?: unknown;
  createdAt?: unknown;
}

/** A product as the file holds it, before its owner gives it its type. */
export interface ProductFileRecord extends ProductFields {
  [field: string]: unknown;
}

export interface ProductLoad<T> {
  products: T[];
  /**
   * Some product data exists but could not be read (a product file or the legacy list that does
   * not parse, or a product folder that cannot be tested). Such a workspace is not one without
   * products: nothing may be created in their place.
   */
  unreadable: boolean;
}

export interface ProductStore<T extends ProductFields = ProductFileRecord> {
  load(workspacePath: string): Promise<T[]>;
  /** `load` that also reports unreadable product data. Rejects when the folder cannot be listed. */
  loadChecked(workspacePath: string): Promise<ProductLoad<T>>;
  saveAll(workspacePath: string, products: readonly T[]): Promise<void>;
  /** Takes in the products other windows save, as the list files do; returns the untie. */
  follow?(workspacePath: string, follower: ListFollower<T>): () => void;
}

const SETTINGS = "settings.json";
const LEGACY = "products.json";

const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function isProduct(value: unknown): value is ProductFileRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value) && typeof (value as { id?: unknown }).id === "string";
}

function isProductList(value: unknown): boolean {
  return typeof value === "object" && value !== null && Array.isArray((value as { items?: unknown }).items);
}

/** By `order`, then `createdAt`, ties in listing order (the sort is stable). */
export function sortProductFiles<T extends ProductFields>(products: T[]): T[] {
  return products.sort((a, b) => num(a.order) - num(b.order) || num(a.createdAt) - num(b.createdAt));
}

function slugOf(product: ProductFields): string {
  if (!isSafeSegment(product.slug)) {
    throw new Error(`Product “${String(product.name ?? product.id)}” has an unsafe folder name (slug): ${JSON.stringify(product.slug)}`);
  }
  return product.slug;
}

/**
 * Product files, one folder each. Several windows may have the same workspace open, so a save
 * clears only the product folders this store itself read or wrote and that the saved list no
 * longer names (a product deleted or moved to another slug here); a folder another window added
 * meanwhile, or one whose file could not be read, is left alone. A load that could not list the
 * folder refuses later saves until a load succeeds, so an unknown list is never written over.
 */
export function createProductStore<T extends ProductFields = ProductFileRecord>(files: JsonFiles): ProductStore<T> {
  const fs = files.fs;
  const folderOf = (workspacePath: string) => joinPath(vantrelFolder(workspacePath), "products");
  const legacyOf = (workspacePath: string) => joinPath(vantrelFolder(workspacePath), LEGACY);
  /** Per products folder: the folder names whose product this store read or wrote. */
  const known = new Map<string, Set<string>>();
  /** Per products folder: each product as this window last read or wrote it (by id). */
  const seen = new Map<string, Map<string, string>>();
  const failed = new Map<string, string>();

  async function readProductFiles(folder: string): Promise<{ found: T[]; names: Set<string>; unreadable: boolean }> {
    const found: T[] = [];
    const names = new Set<string>();
    let unreadable = false;
    if (!(await fs.exists(folder))) return { found, names, unreadable };
    for (const entry of await fs.readDir(folder)) {
      if (!entry.isDirectory) continue;
      try {
        const result = await files.read(joinPath(entry.path, SETTINGS), isProduct);
        if (result.kind === "ok") {
          found.push(result.value as T);
          names.add(entry.name);
        } else if (result.kind === "unreadable") {
          unreadable = true;
        }
      } catch {
        // A folder whose file cannot even be tested may hold a product.
        unreadable = true;
      }
    }
    return { found: sortProductFiles(found), names, unreadable };
  }

  async function loadChecked(workspacePath: string): Promise<ProductLoad<T>> {
    const folder = folderOf(workspacePath);
    try {
      const { found, names, unreadable } = await readProductFiles(folder);
      let products = found;
      let legacyUnreadable = false;
      if (!found.length) {
        const legacy = await files.read(legacyOf(workspacePath), isProductList);
        if (legacy.kind === "ok") products = ((legacy.value as { items: unknown[] }).items as T[]).slice();
        legacyUnreadable = legacy.kind === "unreadable";
      }
      known.set(folder, names);
      // Only products read from their own files count as on disk; legacy ones are written out.
      seen.set(folder, new Map(found.map((product) => [product.id, JSON.stringify(product)])));
      failed.delete(folder);
      return { products, unreadable: unreadable || legacyUnreadable };
    } catch (err) {
      failed.set(folder, errorText(err));
      throw err;
    }
  }

  /** Reads the product files again after the watch reported one, and hands the merge on. */
  /** Returns true when every product file is gone, so that the caller writes them again. */
  async function refresh(workspacePath: string, follower: ListFollower<T>): Promise<boolean> {
    const folder = folderOf(workspacePath);
    const before = seen.get(folder);
    if (!before || failed.has(folder)) return false;
    const { found, names, unreadable } = await readProductFiles(folder);
    if (unreadable) return false;
    // No product file left (`.vantrel` deleted by hand): the window's products are written again,
    // or the next opening would make a new root product and strand every record of the old one.
    if (found.length === 0) {
      seen.set(folder, new Map());
      return follower.current().length > 0;
    }
    const disk = new Map(found.map((product) => [product.id, JSON.stringify(product)]));
    if (disk.size === before.size && [...disk].every(([id, text]) => before.get(id) === text)) return false;
    const base = [...before.values()].map((text) => JSON.parse(text) as T);
    seen.set(folder, disk);
    known.set(folder, new Set([...(known.get(folder) ?? []), ...names]));
    const current = follower.current();
    const next = sortProductFiles(mergeRecords(base, current, found, byId).items);
    if (!sameRecords(next, current)) follower.replace(keepIdentity(next, current, byId));
    return false;
  }

  const store: ProductStore<T> = {
    loadChecked,
    load: async (workspacePath) => (await loadChecked(workspacePath)).products,
    follow(workspacePath, follower) {
      const folder = folderOf(workspacePath);
      let held: ReturnType<typeof setTimeout> | null = null;
      const takeIn = () => {
        // An edit in progress is not overwritten: the files are read again once it is over.
        if (follower.busy?.()) {
          held ??= setTimeout(() => {
            held = null;
            takeIn();
          }, HELD_RECHECK_MS);
          return;
        }
        void files
          .serial(folder, () => refresh(workspacePath, follower))
          .then((lost) => (lost ? store.saveAll(workspacePath, follower.current()) : undefined))
          .catch(() => undefined);
      };
      const untie = files.onOutsideChangeIn(folder, takeIn);
      return () => {
        untie();
        if (held !== null) clearTimeout(held);
        held = null;
      };
    },
    saveAll(workspacePath, products) {
      const folder = folderOf(workspacePath);
      return files.serial(folder, () => files.saving(folder, async () => {
        const why = failed.get(folder);
        if (why !== undefined) {
          throw new Error(`The products were not saved: they could not be loaded (${why}), and saving could replace them.`);
        }
        // Every slug is checked before anything is written, so a bad record changes nothing.
        const slugs = products.map(slugOf);
        await files.ensureFolder(workspacePath);
        await fs.mkdir(folder, { recursive: true });
        // Only products changed here are written: another window may have saved the others since.
        const before = seen.get(folder);
        for (let i = 0; i < products.length; i++) {
          const own = joinPath(folder, slugs[i]);
          const file = joinPath(own, SETTINGS);
          if (before?.get(products[i].id) === JSON.stringify(products[i]) && (await fs.exists(file))) continue;
          await fs.mkdir(own, { recursive: true });
          await files.write(file, products[i]);
        }
        seen.set(folder, new Map(products.map((product) => [product.id, JSON.stringify(product)])));
        const listed = new Set(slugs);
        const ours = known.get(folder) ?? new Set<string>();
        try {
          for (const entry of await fs.readDir(folder)) {
            if (!entry.isDirectory || listed.has(entry.name) || !ours.has(entry.name)) continue;
            const file = joinPath(entry.path, SETTINGS);
            try {
              if (!(await fs.exists(file))) continue;
              // A product file that turned unreadable since is kept aside, never just deleted.
              await files.keepAside(file);
              await fs.remove(file);
            } catch {
              /* clean-up failures are ignored */
            }
          }
        } catch {
          /* clean-up failures are ignored */
        }
        known.set(folder, listed);
        const legacy = legacyOf(workspacePath);
        try {
          if (await fs.exists(legacy)) {
            await files.keepAside(legacy);
            await fs.remove(legacy);
          }
        } catch {
          /* a legacy file that stays is read only while no product file exists */
        }
      }));
    },
  };
  return store;
}

/** `global.json`: the interface writes {"activeProductId": id} or {}. */
export interface GlobalSettingsStore {
  save(workspacePath: string, settings: Record<string, unknown>): Promise<void>;
}

export function createGlobalSettingsStore(files: JsonFiles): GlobalSettingsStore {
  return {
    save(workspacePath, settings) {
      const path = joinPath(vantrelFolder(workspacePath), "global.json");
      return files.serial(path, () =>
        files.saving(path, async () => {
          await files.ensureFolder(workspacePath);
          await files.write(path, settings);
        }),
      );
    },
  };
}
