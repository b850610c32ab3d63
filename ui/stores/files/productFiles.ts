// Product records: one `products/<slug>/settings.json` each, with the legacy `products.json`
// read when no product file is found and removed by the next save.
import { isSafeSegment, joinPath, vantrelFolder } from "../../shell/paths";
import type { JsonFiles } from "./jsonFile";
import { readList } from "./listFiles";

/** The fields the file mechanics read; the rest of a product is kept as it is. */
export interface ProductFileRecord {
  id: string;
  slug?: unknown;
  order?: unknown;
  createdAt?: unknown;
  [field: string]: unknown;
}

export interface ProductStore<T extends ProductFileRecord = ProductFileRecord> {
  load(workspacePath: string): Promise<T[]>;
  saveAll(workspacePath: string, products: readonly T[]): Promise<void>;
}

const SETTINGS = "settings.json";
const LEGACY = "products.json";

const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function isProduct(value: unknown): value is ProductFileRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value) && typeof (value as { id?: unknown }).id === "string";
}

/** By `order`, then `createdAt`, ties in listing order (the sort is stable). */
export function sortProductFiles<T extends ProductFileRecord>(products: T[]): T[] {
  return products.sort((a, b) => num(a.order) - num(b.order) || num(a.createdAt) - num(b.createdAt));
}

function slugOf(product: ProductFileRecord): string {
  if (!isSafeSegment(product.slug)) {
    throw new Error(`Product “${String(product.name ?? product.id)}” has an unsafe folder name (slug): ${JSON.stringify(product.slug)}`);
  }
  return product.slug;
}

export function createProductStore<T extends ProductFileRecord = ProductFileRecord>(files: JsonFiles): ProductStore<T> {
  const fs = files.fs;
  const folderOf = (workspacePath: string) => joinPath(vantrelFolder(workspacePath), "products");
  const legacyOf = (workspacePath: string) => joinPath(vantrelFolder(workspacePath), LEGACY);

  async function readProductFiles(folder: string): Promise<T[]> {
    const kept: T[] = [];
    try {
      if (!(await fs.exists(folder))) return kept;
      for (const entry of await fs.readDir(folder)) {
        if (!entry.isDirectory) continue;
        const file = joinPath(entry.path, SETTINGS);
        try {
          const result = await files.read(file, isProduct);
          if (result.kind === "ok") kept.push(result.value as T);
        } catch {
          // A folder that cannot be tested is skipped like an unreadable file.
        }
      }
    } catch {
      return [];
    }
    return sortProductFiles(kept);
  }

  return {
    async load(workspacePath) {
      const found = await readProductFiles(folderOf(workspacePath));
      if (found.length) return found;
      const legacy = legacyOf(workspacePath);
      try {
        return await readList<T>(files, legacy, "items");
      } catch {
        return [];
      }
    },
    saveAll(workspacePath, products) {
      const folder = folderOf(workspacePath);
      return files.serial(folder, async () => {
        // Every slug is checked before anything is written, so a bad record changes nothing.
        const slugs = products.map(slugOf);
        await fs.mkdir(folder, { recursive: true });
        for (let i = 0; i < products.length; i++) {
          const own = joinPath(folder, slugs[i]);
          await fs.mkdir(own, { recursive: true });
          await files.write(joinPath(own, SETTINGS), products[i]);
        }
        const listed = new Set(slugs);
        try {
          for (const entry of await fs.readDir(folder)) {
            if (!entry.isDirectory || listed.has(entry.name)) continue;
            const file = joinPath(entry.path, SETTINGS);
            try {
              if (!(await fs.exists(file))) continue;
              // A product file that could not be read is kept aside, never just deleted.
              await files.keepAside(file);
              await fs.remove(file);
            } catch {
              /* clean-up failures are ignored */
            }
          }
        } catch {
          /* clean-up failures are ignored */
        }
        const legacy = legacyOf(workspacePath);
        try {
          if (await fs.exists(legacy)) {
            await files.keepAside(legacy);
            await fs.remove(legacy);
          }
        } catch {
          /* a legacy file that stays is read only while no product file exists */
        }
      });
    },
  };
}

/** `global.json`: the interface writes {"activeProductId": id} or {}. */
export interface GlobalSettingsStore {
  save(workspacePath: string, settings: Record<string, unknown>): Promise<void>;
}

export function createGlobalSettingsStore(files: JsonFiles): GlobalSettingsStore {
  return {
    save(workspacePath, settings) {
      const path = joinPath(vantrelFolder(workspacePath), "global.json");
      return files.serial(path, async () => {
        await files.fs.mkdir(vantrelFolder(workspacePath), { recursive: true });
        await files.write(path, settings);
      });
    },
  };
}
