// The run operations views use — run prompt cards, save a run's result, stop a job — made once
// per `services` object over this window's stores. Views take them through the hooks below.
import {
  createStopJob,
  createUseRunPromptCards,
  createUseSaveRunResult,
  type PromptCardStore,
  type RunJob,
  type RunJobStore,
  type RunModelSettings,
  type RunRecordStore,
  type SaveRunResult,
  usePromptCardStore,
  useRunJobStore,
  useRunRecordStore,
} from "../../ai";
import { useDocsStore, type DocsStoreApi } from "../../documents";
import {
  type Bugfix,
  type Feature,
  type Product,
  cardPlanningLinks,
  projectRootPath,
  type Task,
  useBugfixesStore,
  useFeaturesStore,
  useProductsStore,
  useTasksStore,
} from "../../planning";
import * as hostApi from "../shell/hostApi";
import { joinPath } from "../shell/paths";
import {
  useActiveProductStore,
  useToastStore,
  useWorkspaceStore,
} from "../stores";
import { appWiring } from "./appWiring";
import { useServices, type Services } from "../stores/services";

type Read<S> = { getState(): S };
type Items<T> = Read<{ items: T[] }>;

/** The stores a run reads and fills. */
export interface RunStores {
  cards: PromptCardStore;
  runs: RunRecordStore;
  jobs: RunJobStore;
  docs: DocsStoreApi;
  toast: Read<{ show(message: string, icon?: string): void; error(message: string): void }>;
  workspace: Read<{ workspace: { path: string } | null }>;
  activeProduct: Read<{ activeId(workspacePath: string): string | null }>;
  products: Items<Product>;
  tasks: Items<Task>;
  features: Items<Feature>;
  bugfixes: Items<Bugfix>;
}

export type RunServices = Pick<Services, "docs" | "prompts" | "queue" | "responses" | "connection" | "senders">;

export interface RunWiringOptions {
  stores: RunStores;
  /** The assistant settings that name each target's model. */
  settings(): RunModelSettings;
  /** Whether a workspace-relative file exists. */
  exists(workspacePath: string, relpath: string): Promise<boolean>;
}

export interface RunWiring {
  runPromptCards(ids: readonly string[]): Promise<void>;
  saveRunResult: SaveRunResult;
  stopJob(job: RunJob): void;
}


export function createRunWiring(services: RunServices, options: RunWiringOptions): RunWiring {
  const { stores } = options;
  const workspacePath = () => stores.workspace.getState().workspace?.path ?? null;
  const activeProductId = () => {
    const path = workspacePath();
    return path === null ? null : stores.activeProduct.getState().activeId(path);
  };
  const products = () => stores.products.getState().items;
  const toast = {
    show: (message: string, icon?: string) => stores.toast.getState().show(message, icon),
    error: (message: string) => stores.toast.getState().error(message),
  };

  const { save } = createUseSaveRunResult(() => ({
    responses: { append: (path, record) => services.responses.append(path, record) },
    docs: {
      createFolder: (path, relpath) => services.docs.createFolder(path, relpath),
      createDoc: (path, relpath, text) => services.docs.createDoc(path, relpath, text),
    },
    exists: options.exists,
    applyExternalChange: (doc) => stores.docs.getState().applyExternalChange(doc),
    addRecord: (record) => stores.runs.getState().add(record),
    products,
    toast,
  }));

  const useRun = createUseRunPromptCards(() => ({
    workspace: () => stores.workspace.getState().workspace,
    projectRoot: () => projectRootPath({ workspacePath: workspacePath(), products: products(), activeProductId: activeProductId() }),
    activeProductId,
    products,
    planningLinks: (card) =>
      cardPlanningLinks(card, {
        tasks: stores.tasks.getState().items,
        features: stores.features.getState().items,
        bugfixes: stores.bugfixes.getState().items,
      }),
    settings: options.settings,
    cards: stores.cards,
    runs: stores.runs,
    jobs: stores.jobs,
    docs: {
      docs: () => stores.docs.getState().docs,
      setDocs: (docs) => stores.docs.getState().setDocs(docs),
      setFolders: (folders) => stores.docs.getState().setFolders(folders),
    },
    toast,
    prompts: services.prompts,
    queue: services.queue,
    saveRunResult: save,
    listDocs: (path) => services.docs.listDocs(path),
    listFolders: (path) => services.docs.listFolders(path),
    // Read at the call: the connection namespace may still be a stand-in, whose failure the
    // run hook counts as a folder that could not be pulled.
    pullNew: (path, docRoot, folder) =>
      services.connection.pullNew(path, docRoot, folder),
  }));

  return {
    runPromptCards: useRun(),
    saveRunResult: save,
    stopJob: createStopJob(() => ({ cards: stores.cards, jobs: stores.jobs, senders: services.senders })),
  };
}

const windowStores: RunStores = {
  cards: usePromptCardStore,
  runs: useRunRecordStore,
  jobs: useRunJobStore,
  docs: useDocsStore,
  toast: useToastStore,
  workspace: useWorkspaceStore,
  activeProduct: useActiveProductStore,
  products: useProductsStore,
  tasks: useTasksStore,
  features: useFeaturesStore,
  bugfixes: useBugfixesStore,
};

// One set per services object, so every view shares one run operation and one saver (which
// remembers the document paths it handed out).
const perServices = new WeakMap<RunServices, RunWiring>();

/** The run operations of this window's stores over `services`. */
export function runWiringFor(services: RunServices): RunWiring {
  let wiring = perServices.get(services);
  if (!wiring) {
    wiring = createRunWiring(services, {
      stores: windowStores,
      settings: () => appWiring.aiStores().assistantSettings.getState(),
      exists: (path, relpath) => hostApi.fs.exists(joinPath(path, relpath)),
    });
    perServices.set(services, wiring);
  }
  return wiring;
}

/** Runs card ids as one background job; callers start nothing while `PromptCardStore.running` is set. */
export function useRunPromptCards(): RunWiring["runPromptCards"] {
  return runWiringFor(useServices()).runPromptCards;
}

/** Saves a finished run's record, response document and (model targets) response note. */
export function useSaveRunResult(): SaveRunResult {
  return runWiringFor(useServices()).saveRunResult;
}

/** The jobs popover's Stop. */
export function useStopJob(): RunWiring["stopJob"] {
  return runWiringFor(useServices()).stopJob;
}
