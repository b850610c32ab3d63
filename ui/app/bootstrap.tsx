// Start-up of a window: stores, adapters, file stores, services in their fixed order, the
// appearance, the title updater, the help hook, and the app root inside `ServicesProvider`.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { createShellAdapters, type ShellAdapters } from "../shell/adapters";
import * as hostApi from "../shell/hostApi";
import { invoke, windowLabel } from "../shell/transport";
import { workspaceDisplayName, workspaceFromPath } from "../shell/workspaceNames";
import { applyTheme } from "../styles/theme";
import {
  loadPersistedStores,
  settingsStorage,
  useAppearanceStore,
  useHelpStore,
  useStorageSettingsStore,
  useToastStore,
  useWorkspaceStore,
} from "../stores";
import {
  createAttachmentStore,
  createBundleStore,
  createGlobalSettingsStore,
  createListFileStore,
  createProductStore,
  createPromptsFileStore,
  createRunsFileStore,
  defaultNotices,
  JsonFiles,
} from "../stores/files";
import { notingProblems } from "../stores/fileProblems";
import { createLoadGate, gateSaves, type GatedFile, type SavesWhole } from "../stores/loadGate";
import type { WorkspaceStore } from "../stores/workspace";
import { flushPendingWrites } from "../shell/pendingWrites";
import type { DesignPack } from "../../designs";
import type { Idea } from "../../overviews";
import type { Bugfix, Feature, Product, Release, Task } from "../../planning";
import { AppRoot, preloadWorkspaceShell } from "./AppRoot";
import { unavailableNamespace, ServicesProvider, type Services } from "../stores/services";
import {
  BUILD_ORDER_AFTER_SENDERS,
  BUILD_ORDER_BEFORE_SENDERS,
  plainRegistry,
  type NeighbourNamespace,
  type ServiceWiring,
  type WiringContext,
} from "./wiring";

declare global {
  interface Window {
    __vantrelInitialWorkspace?: unknown;
    __vantrelOpenHelp?: () => void;
    /** Called by the host before it closes the window; resolves once pending edits are written. */
    __vantrelFlush?: () => Promise<void>;
  }
}

export interface BuildServicesOptions {
  adapters?: ShellAdapters;
  wiring?: ServiceWiring;
  /** The file notices (unreadable files kept aside); toasts by default. */
  files?: JsonFiles;
}

/** Builds the `services` object over the adapters; namespaces without a builder are stand-ins. */
export function buildServices(options: BuildServicesOptions = {}): Services {
  const adapters = options.adapters ?? createShellAdapters();
  const wiring = options.wiring ?? {};
  const files = options.files ?? new JsonFiles(adapters.fs, notingProblems(defaultNotices(useToastStore.getState())));
  const registry = wiring.registry?.() ?? plainRegistry();
  const built: Partial<Services> = {};
  const loadGate = createLoadGate();
  const gated = <S extends SavesWhole>(name: GatedFile, store: S) => gateSaves(loadGate, name, store);

  const bundles = createBundleStore(files);
  const ctx: WiringContext = {
    adapters,
    files,
    settingsStorage,
    invoke: (name, args) => invoke(name, args),
    httpFetch: (url, init) => hostApi.httpFetch(url, init),
    bundles,
    runs: createRunsFileStore(files, wiring.responseDocument),
    promptsFile: gated("prompts", createPromptsFileStore(files)),
    defaultStorageBase: () => useStorageSettingsStore.getState().defaultStorageBase,
    workspacePath: () => useWorkspaceStore.getState().workspace?.path ?? "",
    sender: (id) => registry.senders.get(id),
    isEnabled: (id) => wiring.isEnabled?.(id) ?? true,
    built,
  };

  const build = (name: NeighbourNamespace) => {
    const builder = wiring[name] as ((c: WiringContext) => unknown) | undefined;
    (built as Record<string, unknown>)[name] = builder ? builder(ctx) : unavailableNamespace(name);
  };

  BUILD_ORDER_BEFORE_SENDERS.forEach(build);
  wiring.registerSenders?.(registry, ctx);
  const senders = [...registry.senders.values()];
  const integrations = [...registry.integrations.values()];
  BUILD_ORDER_AFTER_SENDERS.forEach(build);
  build("designService");

  const { dialogs } = adapters;
  const services: Services = {
    openWorkspace: async () => {
      const path = await dialogs.pickDirectory({ title: "Open a Vantrel workspace folder" });
      return path === null ? null : workspaceFromPath(path);
    },
    pickDirectory: (title) => dialogs.pickDirectory({ title }),
    ...(dialogs.pickFiles ? { pickFiles: (o: { title?: string; multiple?: boolean }) => dialogs.pickFiles!(o) } : {}),
    openNewWindow: async (path) => {
      await hostApi.host.openNewWindow(path ?? null);
    },
    openExternal: (url) => {
      void hostApi.host.openExternal(url).catch(() => undefined);
    },
    docs: built.docs!,
    project: built.project!,
    connection: built.connection!,
    composer: built.composer!,
    search: built.search!,
    prompts: built.prompts!,
    templates: built.templates!,
    queue: built.queue!,
    send: built.send!,
    senders,
    integrations,
    assist: built.assist!,
    flow: built.flow!,
    responses: ctx.runs,
    products: gated("products", createProductStore<Product>(files)),
    inbox: gated("ideas", createListFileStore<Idea>(files, "inbox.json")),
    attachments: createAttachmentStore(files, dialogs),
    tasks: gated("tasks", createListFileStore<Task>(files, "tasks.json")),
    releases: gated("releases", createListFileStore<Release>(files, "releases.json")),
    features: gated("features", createListFileStore<Feature>(files, "features.json")),
    bugfixes: gated("bugfixes", createListFileStore<Bugfix>(files, "bugfixes.json")),
    designs: gated("designs", createListFileStore<DesignPack>(files, "designs.json")),
    bundles,
    designService: built.designService!,
    globalSettings: createGlobalSettingsStore(files),
    loadGate,
    files,
  };
  return services;
}

/**
 * Keeps the window title at "<name> — Vantrel" for the open workspace, "Vantrel" without one.
 * Only a change of the open path touches the title; a failure to set it is ignored.
 */
export function installTitleUpdater(store: WorkspaceStore, setTitle: (title: string) => Promise<unknown>): () => void {
  let applied: string | null = null;
  const run = () => {
    const path = store.getState().workspace?.path ?? null;
    if (path === applied) return;
    applied = path;
    const title = path === null ? "Vantrel" : `${workspaceDisplayName(path).name} — Vantrel`;
    void Promise.resolve()
      .then(() => setTitle(title))
      .catch(() => undefined);
  };
  run();
  return store.subscribe(run);
}

/** A window is secondary when its label is readable and not `main`. */
export function isSecondaryWindow(label: string | null): boolean {
  return label !== null && label !== "main";
}

/** The host's workspace for a further window: a non-empty text, else none. */
export function initialWorkspacePath(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function readLabel(): string | null {
  try {
    return windowLabel();
  } catch {
    return null;
  }
}

/** Resolves once the page has painted: after the next frame, in a task of its own. */
export function afterFirstPaint(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

/** Runs the whole start-up once for this window's page. */
export function startApp(wiring: ServiceWiring = {}): Services {
  wiring.createStores?.({ settingsStorage, invoke: (name, args) => invoke(name, args) });
  void loadPersistedStores();

  const services = buildServices({ wiring });

  const look = useAppearanceStore.getState();
  applyTheme(look.theme, look.accent, {
    uiScale: look.uiScale,
    editorFontSize: look.editorFontSize,
    reduceMotion: look.reduceMotion,
  });

  installTitleUpdater(useWorkspaceStore, (title) => hostApi.appWindow.setTitle(title));
  window.__vantrelOpenHelp = () => useHelpStore.getState().show();
  window.__vantrelFlush = flushPendingWrites;
  // A reload or other unload gives no time to wait: the write is at least sent on its way.
  window.addEventListener("pagehide", () => void flushPendingWrites());

  const secondary = isSecondaryWindow(readLabel());
  const initial = initialWorkspacePath(window.__vantrelInitialWorkspace);

  const lateStart = afterFirstPaint().then(() => Promise.all([wiring.afterFirstPaint?.(), preloadWorkspaceShell()]));
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <ServicesProvider services={services}>
        <AppRoot isSecondaryWindow={secondary} initialWorkspacePath={initial} lateStart={lateStart} />
      </ServicesProvider>
    </StrictMode>,
  );
  return services;
}
