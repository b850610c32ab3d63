// `WorkspaceLoader`: empties the stores of the previous workspace and fills them from the new one.
// Each load owns a superseded flag; after every awaited step it checks the flag, so a load that a
// newer workspace value (or the app root going away) overtook touches no store, shows no toast
// and writes nothing further.
import type { PromptCard, PromptCardStore, RunRecord, RunRecordStore } from "../../ai";
import type { Doc, DocWatchEvent, DocsService, DocsStoreApi, StopWatch, TrashStoreApi } from "../../documents";
import {
  fillProductId,
  fixRootProductDocRoot,
  loadActiveProduct,
  migrateCollections,
  reconcileBugfixes,
  rootProduct,
  sortProducts,
  type Bugfix,
  type Feature,
  type Product,
  type Release,
  type Task,
} from "../../planning";
import { errorText } from "../shell/errorText";
import type { WorkspaceRef } from "../shell/workspaceNames";
import type { WorkspaceRecord } from "../stores";
import type { CollectionStore } from "../stores/collections";
import type { GlobalSettingsStore, ProductFileRecord, ProductStore } from "../stores/files/productFiles";
import type { ListStore } from "../stores/files/listFiles";
import type { RunsFileStore } from "../stores/files/runFiles";
import type { ToastState } from "../stores/memoryStores";
import type { ActiveProductState } from "../stores/preferences";
import type { WorkspaceState } from "../stores/workspace";
import type { PromptsService } from "./namespaces";

type Collection = Pick<ListStore, "load" | "saveAll">;

/** What the load uses of `services`. */
export interface LoaderServices {
  docs: Pick<DocsService, "listDocs" | "listFolders" | "watch" | "listTrash">;
  prompts: Pick<PromptsService, "loadPrompts" | "savePrompts">;
  responses: Pick<RunsFileStore, "list">;
  products: Pick<ProductStore, "loadChecked" | "saveAll">;
  inbox: Collection;
  tasks: Collection;
  releases: Collection;
  features: Collection;
  bugfixes: Collection;
  designs: Collection;
  connection: { migrateProjectLink?(workspacePath: string, product: Product): Promise<Product | null> };
  globalSettings: GlobalSettingsStore;
}

type Store<S> = { getState(): S };

export interface LoaderStores {
  docs: DocsStoreApi;
  prompts: PromptCardStore;
  runs: RunRecordStore;
  trash: TrashStoreApi;
  products: CollectionStore<WorkspaceRecord>;
  ideas: CollectionStore<WorkspaceRecord>;
  tasks: CollectionStore<WorkspaceRecord>;
  releases: CollectionStore<WorkspaceRecord>;
  features: CollectionStore<WorkspaceRecord>;
  bugfixes: CollectionStore<WorkspaceRecord>;
  designs: CollectionStore<WorkspaceRecord>;
  activeProduct: Store<Pick<ActiveProductState, "activeId" | "setActive">>;
  workspace: Store<Pick<WorkspaceState, "setWorkspace" | "removeRecent">>;
  toast: Store<Pick<ToastState, "error">>;
}

export interface LoaderDeps {
  services: LoaderServices;
  stores: LoaderStores;
  /** Applies the changes of one watcher report to the docs store. */
  onWatchEvents?(workspacePath: string, events: DocWatchEvent[]): void;
  newId?(): string;
  now?(): number;
}

export interface WorkspaceLoad {
  /** Supersedes the load and stops its watch. */
  cancel(): void;
  /** Settles when the load has ended, superseded or not; never rejects. */
  done: Promise<void>;
}

/** The plain default: a removal drops the document, a change replaces it. */
export function applyWatchEventPlainly(docs: DocsStoreApi, event: DocWatchEvent): void {
  if (event.kind === "removed") docs.getState().applyRemoval(event.relpath);
  else docs.getState().applyExternalChange(event.doc);
}

const asRecords = <T>(items: readonly unknown[]) => items as unknown as T[];

export function startWorkspaceLoad(ref: WorkspaceRef, deps: LoaderDeps): WorkspaceLoad {
  let superseded = false;
  let stop: StopWatch | null = null;
  const halt = (fn: StopWatch) => {
    void Promise.resolve()
      .then(fn)
      .catch(() => undefined);
  };
  const cancel = () => {
    if (superseded) return;
    superseded = true;
    if (stop) halt(stop);
    stop = null;
  };
  const done = runLoad(ref, deps, () => superseded, (fn) => {
    if (superseded) halt(fn);
    else stop = fn;
  }).catch(() => undefined);
  return { cancel, done };
}

async function runLoad(
  ref: WorkspaceRef,
  deps: LoaderDeps,
  isSuperseded: () => boolean,
  keepStop: (stop: StopWatch) => void,
): Promise<void> {
  const { services, stores } = deps;
  const path = ref.path;
  const toast = () => stores.toast.getState();
  const newId = deps.newId ?? (() => crypto.randomUUID());
  const now = deps.now ?? Date.now;
  // Saves are started and not awaited; their failures stay unreported.
  const fire = (save: () => Promise<unknown>) => {
    void Promise.resolve()
      .then(save)
      .catch(() => undefined);
  };

  // 1-2: reset, then the loading flag.
  stores.docs.getState().reset();
  stores.prompts.getState().reset();
  stores.runs.getState().reset();
  stores.trash.getState().reset();
  for (const store of [stores.products, stores.ideas, stores.tasks, stores.releases, stores.features, stores.bugfixes, stores.designs]) {
    store.getState().reset();
  }
  stores.docs.getState().setLoading(true);

  // 3: the documents; a failure closes the workspace.
  let docs: Doc[];
  try {
    docs = await services.docs.listDocs(path);
  } catch (err) {
    if (isSuperseded()) return;
    toast().error(`Couldn't open ${ref.name}: ${errorText(err)}`);
    stores.workspace.getState().removeRecent(path);
    stores.workspace.getState().setWorkspace(null);
    stores.docs.getState().setLoading(false);
    return;
  }
  if (isSuperseded()) return;
  stores.docs.getState().setDocs(docs);

  // 4-5: the folders, then the loading flag is cleared.
  try {
    const folders = await services.docs.listFolders(path);
    if (isSuperseded()) return;
    stores.docs.getState().setFolders(folders);
  } catch {
    if (isSuperseded()) return;
  }
  stores.docs.getState().setLoading(false);

  // 6: the watch.
  // One call per watcher report, so a burst of changes settles in one store update.
  const onEvents =
    deps.onWatchEvents ??
    ((_ws: string, events: DocWatchEvent[]) => events.forEach((event) => applyWatchEventPlainly(stores.docs, event)));
  try {
    const stopWatch = await services.docs.watch(path, {
      onBatch: (events) => {
        if (!isSuperseded()) onEvents(path, events);
      },
    });
    keepStop(stopWatch);
    if (isSuperseded()) return;
  } catch (err) {
    if (isSuperseded()) return;
    toast().error(`Live sync unavailable: ${errorText(err)}`);
  }

  // 7-9: prompt cards, run records, the basket, one after another.
  try {
    const cards = await services.prompts.loadPrompts(path);
    if (isSuperseded()) return;
    stores.prompts.getState().setPrompts(asRecords<PromptCard>(cards));
  } catch (err) {
    if (isSuperseded()) return;
    toast().error(`Couldn't load prompts: ${errorText(err)}`);
  }
  try {
    const runs = await services.responses.list(path);
    if (isSuperseded()) return;
    stores.runs.getState().setRuns(asRecords<RunRecord>(runs));
  } catch {
    if (isSuperseded()) return;
  }
  try {
    const entries = await services.docs.listTrash(path);
    if (isSuperseded()) return;
    stores.trash.getState().setEntries(entries);
  } catch {
    if (isSuperseded()) return;
  }

  // 10: the seven collections together. A failed read leaves every collection store empty and
  // not loaded, and the stores whose files could not be read refuse to save over them; the
  // user is told, since views would otherwise show an empty workspace as if it were one.
  let loaded: {
    products: { products: Product[]; unreadable: boolean };
    inbox: unknown[];
    tasks: unknown[];
    releases: unknown[];
    features: unknown[];
    bugfixes: unknown[];
    designs: unknown[];
  };
  try {
    const [products, inbox, tasks, releases, features, bugfixes, designs] = await Promise.all([
      services.products.loadChecked(path),
      services.inbox.load(path),
      services.tasks.load(path),
      services.releases.load(path),
      services.features.load(path),
      services.bugfixes.load(path),
      services.designs.load(path),
    ]);
    loaded = {
      products: { products: asRecords<Product>(products.products), unreadable: products.unreadable },
      inbox,
      tasks,
      releases,
      features,
      bugfixes,
      designs,
    };
  } catch (err) {
    if (isSuperseded()) return;
    toast().error(`Couldn't load the planning data of ${ref.name}: ${errorText(err)}`);
    return;
  }
  if (isSuperseded()) return;

  // 11: the root product, only when no product data exists at all.
  let products = loaded.products.products;
  const saveProducts = (list: Product[]) => fire(() => services.products.saveAll(path, asRecords<ProductFileRecord>(list)));
  const root = rootProduct({
    products,
    productDataUnreadable: loaded.products.unreadable,
    workspaceName: ref.name,
    newId,
    now: now(),
  });
  if (root) {
    products = [root];
    saveProducts(products);
  }

  // 12: promote the first product to the root when its folder holds nothing.
  const promoted = fixRootProductDocRoot(
    products,
    stores.docs.getState().docs.map((doc) => doc.relpath),
  );
  if (promoted.changed) {
    products = promoted.products;
    saveProducts(products);
  }

  // 13: the legacy project link.
  const first = sortProducts(products)[0];
  if (first && services.connection.migrateProjectLink) {
    try {
      const linked = await services.connection.migrateProjectLink(path, first);
      if (isSuperseded()) return;
      if (linked) {
        products = products.map((product) => (product.id === linked.id ? linked : product));
        saveProducts(products);
      }
    } catch {
      if (isSuperseded()) return;
    }
  }

  // 14-15: migrations and bugfixes.
  const migrated = migrateCollections(products, {
    releases: asRecords<Release>(loaded.releases),
    features: asRecords<Feature>(loaded.features),
    tasks: asRecords<Task>(loaded.tasks),
    inbox: loaded.inbox,
    bugfixes: asRecords<Bugfix>(loaded.bugfixes),
  });
  const { collections, changed } = migrated;
  if (changed.releases) fire(() => services.releases.saveAll(path, collections.releases));
  if (changed.features) fire(() => services.features.saveAll(path, collections.features));
  if (changed.tasks) fire(() => services.tasks.saveAll(path, collections.tasks));
  if (changed.inbox) fire(() => services.inbox.saveAll(path, collections.inbox));
  const reconciled = reconcileBugfixes(collections.releases, collections.bugfixes, newId, now());
  if (changed.bugfixes || reconciled.changed) fire(() => services.bugfixes.saveAll(path, reconciled.bugfixes));

  // 16: prompt cards from before products existed.
  const ownerId = sortProducts(products)[0]?.id;
  if (ownerId) {
    const filled = fillProductId(stores.prompts.getState().prompts, ownerId);
    if (filled.changed) {
      fire(() => services.prompts.savePrompts(path, filled.items));
      stores.prompts.getState().setPrompts(filled.items);
    }
  }

  // 17: fill the stores.
  stores.products.getState().setItems(asRecords<WorkspaceRecord>(products));
  stores.ideas.getState().setItems(asRecords<WorkspaceRecord>(collections.inbox));
  stores.tasks.getState().setItems(asRecords<WorkspaceRecord>(collections.tasks));
  stores.releases.getState().setItems(asRecords<WorkspaceRecord>(collections.releases));
  stores.features.getState().setItems(asRecords<WorkspaceRecord>(collections.features));
  stores.bugfixes.getState().setItems(asRecords<WorkspaceRecord>(reconciled.bugfixes));
  stores.designs.getState().setItems(asRecords<WorkspaceRecord>(loaded.designs));

  // 18: every load makes the root product (else the first) the active one.
  const active = loadActiveProduct(products);
  const activeId = active?.id ?? null;
  if (stores.activeProduct.getState().activeId(path) !== activeId) {
    stores.activeProduct.getState().setActive(path, activeId);
  }
  fire(() => services.globalSettings.save(path, activeId === null ? {} : { activeProductId: activeId }));
}
