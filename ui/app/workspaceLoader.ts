// `WorkspaceLoader`: empties the stores of the previous workspace and fills them from the new one.
// Each load owns a superseded flag; after every awaited step it checks the flag, so a load that a
// newer workspace value (or the app root going away) overtook touches no store, shows no toast
// and writes nothing further. The documents, the folders and every store's file are read side by side, and
// nothing waits for the recursive watch, which can take long to set up on a big workspace.
// Writes that views ask for before a file is in memory wait in the load gate; the load puts the
// early changes on top of what it read and writes that once.
import type { PromptCard, PromptCardStore, RunRecord, RunRecordStore } from "../../ai";
import type { DesignPack } from "../../designs";
import type { Idea } from "../../overviews";
import { orderNamesAhead, type Doc, type DocWatchEvent, type DocsService, type DocsStoreApi, type StopWatch, type TrashStoreApi } from "../../documents";
import {
  fillProductId,
  fixRootProductDocRoot,
  loadActiveProduct,
  migrateCollections,
  reconcileBugfixes,
  rootFixNeedsListing,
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
import type { CollectionStore, Identified } from "../stores/collections";
import type { GlobalSettingsStore, ProductStore, ListStore, RunFileRecord, RunsFileStore } from "../stores/files";
import type { ToastState } from "../stores/memoryStores";
import type { ActiveProductState } from "../stores/preferences";
import type { WorkspaceState } from "../stores/workspace";
import { GATED_FILES, withEarlyChanges, type GatedFile, type LoadGate } from "../stores/loadGate";
import type { PromptsService } from "../../ai";
import type { WorkspaceFiles } from "../stores/services";

type Collection<T> = Pick<ListStore<T>, "load" | "saveAll" | "follow">;

/** What the load uses of `services`. */
export interface LoaderServices {
  docs: Pick<DocsService, "listDocs" | "listFolders" | "watch" | "listTrash"> & Partial<Pick<DocsService, "allowWorkspace" | "listDocsAndFolders">>;
  prompts: Pick<PromptsService, "loadPrompts" | "savePrompts"> & { follow?: ListStore["follow"] };
  responses: Pick<RunsFileStore, "list" | "follow">;
  products: Pick<ProductStore<Product>, "loadChecked" | "saveAll" | "follow">;
  inbox: Collection<Idea>;
  tasks: Collection<Task>;
  releases: Collection<Release>;
  features: Collection<Feature>;
  bugfixes: Collection<Bugfix>;
  designs: Collection<DesignPack>;
  connection: { migrateProjectLink?(workspacePath: string, product: Product): Promise<Product | null> };
  globalSettings: GlobalSettingsStore;
  bundles?: Pick<ListStore, "follow">;
  loadGate?: LoadGate;
  files?: WorkspaceFiles;
}

type Store<S> = { getState(): S };

export interface LoaderStores {
  docs: DocsStoreApi;
  prompts: PromptCardStore;
  runs: RunRecordStore;
  trash: TrashStoreApi;
  products: CollectionStore<Product>;
  ideas: CollectionStore<Idea>;
  tasks: CollectionStore<Task>;
  releases: CollectionStore<Release>;
  features: CollectionStore<Feature>;
  bugfixes: CollectionStore<Bugfix>;
  designs: CollectionStore<DesignPack>;
  activeProduct: Store<Pick<ActiveProductState, "activeId" | "setActive">>;
  workspace: Store<Pick<WorkspaceState, "setWorkspace" | "removeRecent">>;
  toast: Store<Pick<ToastState, "error"> & Partial<Pick<ToastState, "show">>>;
  /** The composer's saved bundles, which it reads itself when the workspace opens. */
  bundles?: { current(): unknown[]; replace(items: unknown[]): void };
}

export interface LoaderDeps {
  services: LoaderServices;
  stores: LoaderStores;
  /** Applies the changes of one watcher report to the docs store. */
  onWatchEvents?(workspacePath: string, events: DocWatchEvent[]): void;
  newId?(): string;
  now?(): number;
  /** True while the user types in a field; other windows' records are then taken in after the edit. */
  typing?(): boolean;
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

// The workspace whose file scope a load is asking for. Its shell waits for the answer before it
// draws: the listing asks for the folder's tree as soon as the scope is granted, and an answer
// that arrives while the shell draws for the first time waits for the drawing and its frame, so
// the host would start walking the folder only after them.
let granting: string | null = null;
const grantingListeners = new Set<() => void>();

function setGranting(path: string | null): void {
  if (granting === path) return;
  granting = path;
  grantingListeners.forEach((listener) => listener());
}

/** The path of the workspace whose load waits for its file scope, or null. */
export function grantingWorkspace(): string | null {
  return granting;
}

/** Calls `listener` whenever `grantingWorkspace` changes; returns the unsubscribe. */
export function onGrantingChange(listener: () => void): () => void {
  grantingListeners.add(listener);
  return () => void grantingListeners.delete(listener);
}

const asRecords = <T>(items: readonly unknown[]) => items as unknown as T[];

export function startWorkspaceLoad(ref: WorkspaceRef, deps: LoaderDeps): WorkspaceLoad {
  let superseded = false;
  let stop: StopWatch | null = null;
  const unties: Array<() => void> = [];
  const gate = deps.services.loadGate;
  const unopened = new Set<GatedFile>(GATED_FILES);
  gate?.begin(ref.path);
  const gates: Gates = {
    open(name, flush) {
      unopened.delete(name);
      return gate?.open(ref.path, name, flush) ?? false;
    },
    fail(name, why) {
      unopened.delete(name);
      gate?.fail(ref.path, name, why);
    },
  };
  const halt = (fn: StopWatch) => {
    void Promise.resolve()
      .then(fn)
      .catch(() => undefined);
  };
  const cancel = () => {
    if (superseded) return;
    superseded = true;
    if (granting === ref.path) setGranting(null);
    if (stop) halt(stop);
    stop = null;
    unties.splice(0).forEach((untie) => untie());
    // Memory was never filled for these files, so a write now would replace them.
    for (const name of unopened) gate?.fail(ref.path, name, "the workspace was closed before it finished loading");
    unopened.clear();
  };
  const done = runLoad(ref, deps, () => superseded, gates, (fn) => {
    if (superseded) halt(fn);
    else stop = fn;
  }, (untie) => {
    if (superseded) untie();
    else unties.push(untie);
  }).catch(() => undefined);
  return { cancel, done };
}

interface Gates {
  /** The file is in memory; `flush` writes it when writes waited. Returns whether any waited. */
  open(name: GatedFile, flush: () => Promise<void>): boolean;
  fail(name: GatedFile, why: string): void;
}

type Settled<T> = { ok: true; value: T } | { ok: false; error: unknown };

function settled<T>(start: () => Promise<T>): Promise<Settled<T>> {
  return Promise.resolve()
    .then(start)
    .then(
      (value): Settled<T> => ({ ok: true, value }),
      (error: unknown): Settled<T> => ({ ok: false, error }),
    );
}

/** `settled`, with `start` called at once: its first host call leaves before the caller goes on. */
function settledNow<T>(start: () => Promise<T>): Promise<Settled<T>> {
  let started: Promise<T>;
  try {
    started = start();
  } catch (error) {
    started = Promise.reject(error);
  }
  return settled(() => started);
}

async function runLoad(
  ref: WorkspaceRef,
  deps: LoaderDeps,
  isSuperseded: () => boolean,
  gates: Gates,
  keepStop: (stop: StopWatch) => void,
  keepUntie: (untie: () => void) => void,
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
  /** Opens the file's gate; writes it when writes waited or the load changed it. */
  const settle = (name: GatedFile, changed: boolean, save: () => Promise<unknown>) => {
    const flush = async () => void (await save());
    if (!gates.open(name, flush) && changed) fire(save);
  };
  const failAll = (names: readonly GatedFile[], err: unknown) => names.forEach((name) => gates.fail(name, errorText(err)));

  // Reset, then the loading flag.
  stores.docs.getState().reset();
  stores.prompts.getState().reset();
  stores.runs.getState().reset();
  stores.trash.getState().reset();
  for (const store of [stores.products, stores.ideas, stores.tasks, stores.releases, stores.features, stores.bugfixes, stores.designs]) {
    store.getState().reset();
  }
  stores.docs.getState().setLoading(true);

  const closeWorkspace = (err: unknown) => {
    toast().error(`Couldn't open ${ref.name}: ${errorText(err)}`);
    stores.workspace.getState().removeRecent(path);
    stores.workspace.getState().setWorkspace(null);
    stores.docs.getState().setLoading(false);
    failAll(GATED_FILES, err);
  };

  services.files?.reopened(path);
  // The folders come from the listing's own walk where the service can; a second walk beside it
  // doubles the round trips to the host while the listing waits on them. The listing asks for
  // the workspace's file scope itself, so it starts beside the grant the other reads wait for
  // rather than a round trip after it.
  const { listDocsAndFolders } = services.docs;
  // The library sorts the names as soon as they are known, while the host reads the texts.
  const walked = (docs: readonly string[], folders: readonly string[]) => {
    if (!isSuperseded()) orderNamesAhead([...docs, ...folders]);
  };
  const bothRead = listDocsAndFolders ? settledNow(() => listDocsAndFolders.call(services.docs, path, { walked })) : null;
  // Every read below needs the workspace in the file scope.
  if (services.docs.allowWorkspace) setGranting(path);
  try {
    await services.docs.allowWorkspace?.(path);
  } catch (err) {
    if (isSuperseded()) return;
    setGranting(null);
    closeWorkspace(err);
    return;
  }
  if (isSuperseded()) return;
  setGranting(null);

  const collections = [
    ["products", stores.products],
    ["ideas", stores.ideas],
    ["tasks", stores.tasks],
    ["releases", stores.releases],
    ["features", stores.features],
    ["bugfixes", stores.bugfixes],
    ["designs", stores.designs],
  ] as const;
  const docsRead = bothRead ? bothRead.then((r) => (r.ok ? { ok: true as const, value: r.value.docs } : r)) : settled(() => services.docs.listDocs(path));
  const foldersRead = bothRead ? bothRead.then((r) => (r.ok ? { ok: true as const, value: r.value.folders } : r)) : settled(() => services.docs.listFolders(path));
  const promptsRead = settled(() => services.prompts.loadPrompts(path));
  const runsRead = settled(() => services.responses.list(path));
  const trashRead = settled(() => services.docs.listTrash(path));
  const collectionsRead = settled(() =>
    Promise.all([
      services.products.loadChecked(path),
      services.inbox.load(path),
      services.tasks.load(path),
      services.releases.load(path),
      services.features.load(path),
      services.bugfixes.load(path),
      services.designs.load(path),
    ]),
  );

  // Each file read is followed from then on: what other windows save is taken in, with this
  // window's unsaved changes on top, and a record this window saved that another one changed
  // since is told.
  const tell = (message: string) => {
    if (!isSuperseded()) (toast().show ?? toast().error)(message, "history");
  };
  const follow = <T,>(store: Pick<ListStore<T>, "follow"> | undefined, current: () => T[], replace: (items: T[]) => void) => {
    const untie = store?.follow?.(path, { current, replace: (items) => !isSuperseded() && replace(items), tell, busy: deps.typing });
    if (untie) keepUntie(untie);
  };

  // The composer reads its bundles itself; what other windows save is taken in once it has.
  if (stores.bundles) follow(services.bundles, stores.bundles.current, stores.bundles.replace);

  // Prompt cards, run records and the basket show as soon as they are read.
  const promptsFilled = promptsRead.then((read) => {
    if (isSuperseded()) return;
    if (!read.ok) {
      gates.fail("prompts", errorText(read.error));
      toast().error(`Couldn't load prompts: ${errorText(read.error)}`);
      return;
    }
    const cards = withEarlyChanges(asRecords<PromptCard>(read.value), stores.prompts.getState().prompts);
    stores.prompts.getState().setPrompts(cards);
    follow(services.prompts, () => stores.prompts.getState().prompts, (items) => stores.prompts.getState().setPrompts(asRecords<PromptCard>(items)));
    settle("prompts", false, () => services.prompts.savePrompts(path, cards));
  });
  // An unreadable responses folder still ends the loading: the timeline then holds the runs of
  // this session only, rather than saying it is loading for ever.
  void runsRead.then((read) => {
    if (isSuperseded()) return;
    const stored = read.ok ? asRecords<RunRecord>(read.value) : [];
    stores.runs.getState().setRuns(withEarlyChanges(stored, stores.runs.getState().runs));
    const untie = services.responses.follow?.(path, {
      current: () => asRecords<RunFileRecord>(stores.runs.getState().runs),
      replace: (runs) => !isSuperseded() && stores.runs.getState().setRuns(asRecords<RunRecord>(runs)),
    });
    if (untie) keepUntie(untie);
  });
  void trashRead.then((read) => {
    if (isSuperseded() || !read.ok) return;
    stores.trash.getState().setEntries(withEarlyChanges(read.value, stores.trash.getState().entries));
  });

  // global.json records the active product. It is written as soon as that is known: once the
  // products are read when the documents cannot change it, else at the end of the load; a later
  // answer that differs is written again.
  let savedActive: string | null | undefined;
  const saveActive = (activeId: string | null) => {
    if (isSuperseded() || savedActive === activeId) return;
    savedActive = activeId;
    fire(() => services.globalSettings.save(path, activeId === null ? {} : { activeProductId: activeId }));
  };
  void Promise.all([collectionsRead, promptsFilled]).then(([read]) => {
    if (!read.ok) return;
    const products = withEarlyChanges(asRecords<Product>(read.value[0].products), asRecords<Product>(stores.products.getState().items));
    if (products.length > 0 && !rootFixNeedsListing(products)) saveActive(loadActiveProduct(products)?.id ?? null);
  });

  // The documents; a failure closes the workspace.
  const listed = await docsRead;
  if (isSuperseded()) return;
  if (!listed.ok) {
    closeWorkspace(listed.error);
    return;
  }
  const docs: Doc[] = listed.value;
  const folders = await foldersRead;
  if (isSuperseded()) return;

  // The documents, the folders and the end of loading in one store update: each update draws
  // every view of the list again, at 6,000 documents a frame or more apiece. Then the watch,
  // not waited for.
  const showListing = () => {
    stores.docs.getState().setListed(docs, folders.ok ? folders.value : stores.docs.getState().folders);
    // One call per watcher report, so a burst of changes settles in one store update.
    const onEvents =
      deps.onWatchEvents ??
      ((_ws: string, events: DocWatchEvent[]) => events.forEach((event) => applyWatchEventPlainly(stores.docs, event)));
    void settled(() =>
      services.docs.watch(path, {
        onBatch: (events) => {
          if (!isSuperseded()) onEvents(path, events);
        },
        onPaths: (paths) => {
          if (isSuperseded()) return;
          services.files?.reported(paths);
          // The watch reports the root itself when it is moved or removed.
          const root = path.replace(/[/\\]+$/, "");
          if (paths.some((p) => p.replace(/[/\\]+$/, "") === root)) void services.files?.checkRoot(path);
        },
      }),
    ).then((watched) => {
      if (watched.ok) keepStop(watched.value);
      else if (!isSuperseded()) toast().error(`Live sync unavailable: ${errorText(watched.error)}`);
    });
  };

  // The seven collections together. A failed read leaves every collection store empty and
  // not loaded, and refuses their saves; the user is told, since views would otherwise show an
  // empty workspace as if it were one.
  const read = await collectionsRead;
  if (isSuperseded()) return;
  if (!read.ok) {
    showListing();
    failAll(
      collections.map(([name]) => name),
      read.error,
    );
    toast().error(`Couldn't load the planning data of ${ref.name}: ${errorText(read.error)}`);
    return;
  }
  // Records the views added or changed while the files were read go on top of what was read.
  const early = <T extends Identified>(store: CollectionStore<T>, items: readonly T[]) => withEarlyChanges(items, store.getState().items);
  const [productLoad, inboxRead, tasksRead, releasesRead, featuresRead, bugfixesRead, designsRead] = read.value;
  const loaded = {
    products: { products: early(stores.products, productLoad.products), unreadable: productLoad.unreadable },
    inbox: early(stores.ideas, inboxRead),
    tasks: early(stores.tasks, tasksRead),
    releases: early(stores.releases, releasesRead),
    features: early(stores.features, featuresRead),
    bugfixes: early(stores.bugfixes, bugfixesRead),
    designs: early(stores.designs, designsRead),
  };

  // The root product, only when no product data exists at all.
  let products = loaded.products.products;
  let productsChanged = false;
  const root = rootProduct({
    products,
    productDataUnreadable: loaded.products.unreadable,
    workspaceName: ref.name,
    newId,
    now: now(),
  });
  if (root) {
    products = [root];
    productsChanged = true;
  }

  // Promote the first product to the root when its folder holds nothing.
  const promoted = fixRootProductDocRoot(
    products,
    docs.map((doc) => doc.relpath),
  );
  if (promoted.changed) {
    products = promoted.products;
    productsChanged = true;
  }

  // The legacy project link.
  const first = sortProducts(products)[0];
  if (first && services.connection.migrateProjectLink) {
    try {
      const linked = await services.connection.migrateProjectLink(path, first);
      if (isSuperseded()) return;
      if (linked) {
        products = products.map((product) => (product.id === linked.id ? linked : product));
        productsChanged = true;
      }
    } catch {
      if (isSuperseded()) return;
    }
  }

  // Migrations and bugfixes.
  const migrated = migrateCollections(products, {
    releases: loaded.releases,
    features: loaded.features,
    tasks: loaded.tasks,
    inbox: loaded.inbox,
    bugfixes: loaded.bugfixes,
  });
  const { collections: lists, changed } = migrated;
  const reconciled = reconcileBugfixes(lists.releases, lists.bugfixes, newId, now());
  await promptsFilled;
  if (isSuperseded()) return;

  // The listing, every collection, the prompt cards' owner and the active product go into the
  // stores in one synchronous step, so the shell draws the workspace once rather than once with
  // the documents alone and again per collection; then what the load changed or what waited
  // for it is written.
  showListing();
  const finalProducts = products;
  stores.products.getState().setItems(finalProducts);
  stores.ideas.getState().setItems(lists.inbox);
  stores.tasks.getState().setItems(lists.tasks);
  stores.releases.getState().setItems(lists.releases);
  stores.features.getState().setItems(lists.features);
  stores.bugfixes.getState().setItems(reconciled.bugfixes);
  stores.designs.getState().setItems(loaded.designs);
  // Prompt cards from before products existed.
  const ownerId = sortProducts(products)[0]?.id;
  if (ownerId) {
    const filled = fillProductId(stores.prompts.getState().prompts, ownerId);
    if (filled.changed) {
      fire(() => services.prompts.savePrompts(path, filled.items));
      stores.prompts.getState().setPrompts(filled.items);
    }
  }
  // Every load makes the root product (else the first) the active one.
  const activeId = loadActiveProduct(products)?.id ?? null;
  if (stores.activeProduct.getState().activeId(path) !== activeId) {
    stores.activeProduct.getState().setActive(path, activeId);
  }
  settle("products", productsChanged, () => services.products.saveAll(path, finalProducts));
  settle("releases", changed.releases, () => services.releases.saveAll(path, lists.releases));
  settle("features", changed.features, () => services.features.saveAll(path, lists.features));
  settle("tasks", changed.tasks, () => services.tasks.saveAll(path, lists.tasks));
  settle("ideas", changed.inbox, () => services.inbox.saveAll(path, lists.inbox));
  settle("bugfixes", changed.bugfixes || reconciled.changed, () => services.bugfixes.saveAll(path, reconciled.bugfixes));
  settle("designs", false, () => services.designs.saveAll(path, loaded.designs));
  const followList = <T extends Identified>(file: Pick<ListStore<T>, "follow">, store: CollectionStore<T>) =>
    follow(file, () => store.getState().items, (items) => store.getState().setItems(items));
  followList(services.products, stores.products);
  followList(services.inbox, stores.ideas);
  followList(services.tasks, stores.tasks);
  followList(services.releases, stores.releases);
  followList(services.features, stores.features);
  followList(services.bugfixes, stores.bugfixes);
  followList(services.designs, stores.designs);
  // Copies a write cut short left behind; the reads above have taken what they held.
  if (services.files) fire(() => services.files!.clearStaleCopies(path));
  saveActive(activeId);
}
