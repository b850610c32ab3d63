// The builders of the `services` namespaces that the documents and AI subsystems own, handed to
// `startApp`. Namespaces whose subsystems are not built yet (project, connection, templates,
// send) have no builder and stay stand-ins that say so.
import {
  createFlowService,
  createSearchService,
  createSnapshotStore,
  DocsService,
  useDocsStore,
  type SnapshotStore,
} from "../../documents";
import {
  createAiSenders,
  createAssistantSettingsStore,
  createAssistService,
  createComposerService,
  createIntegrationSwitchStore,
  createPromptsService,
  createQueueService,
  createTokenCounter,
  ExtensionRegistry,
  integrationDescriptors,
  responseDocumentOf,
  type AssistantSettingsStore,
  type HttpFetch,
  type IntegrationSwitchStore,
} from "../../ai";
import { createDesignService } from "../../designs";
import { createProjectStorage, createFolderSyncEngine, docTemplateBuiltins } from "../../documents";
import { createSendService, createTemplatesFileStore, createTemplatesService, referencePromptTemplates } from "../../ai";
import { useNotificationStore, useOnboardingStore, usePortfolioStore } from "../../overviews";
import { joinPath } from "../shell/paths";
import { withSafeBasketList } from "./glue/basketList";
import { bundlePort, promptCardRefs } from "./glue/records";
import { serviceDialogs, type ServiceDialogs } from "./glue/serviceDialogs";
import type { ServiceWiring, WiringContext } from "./wiring";
import type { FollowedStore } from "../stores";
import { preloadFontFaces } from "../styles/preloadFaces";

/** The per-user AI stores that the senders and the integrations settings read. */
export interface AiStores {
  assistantSettings: AssistantSettingsStore;
  integrationSwitches: IntegrationSwitchStore;
}

export interface AppWiring extends ServiceWiring {
  createStores: NonNullable<ServiceWiring["createStores"]>;
  /** The AI stores; they exist once `createStores` has run. */
  aiStores(): AiStores;
  /** The subsystems' preference stores that take in what other windows save to the settings file. */
  followedStores(): readonly FollowedStore[];
  /** Where services ask the user; the view holding the shared dialogs attaches to it. */
  dialogs: ServiceDialogs;
}

// The page's own fetch: the first model provider's API is admitted by the page's security
// policy, not by the shell's HTTP client.
const pageFetch: HttpFetch = (url, init) => fetch(url, init);

// How long after a workspace's documents are listed its indexes and views are still busy.
const SETTLING_MS = 10_000;

/** Whether a workspace is being opened, or was listed less than `SETTLING_MS` ago. */
function workspaceSettling(): () => boolean {
  let listedAt = -Infinity;
  useDocsStore.subscribe((state, prev) => {
    if (prev.loading && !state.loading) listedAt = Date.now();
  });
  return () => useDocsStore.getState().loading || Date.now() - listedAt < SETTLING_MS;
}

export function createAppWiring(options: { dialogs?: ServiceDialogs; pageFetch?: HttpFetch } = {}): AppWiring {
  const dialogs = options.dialogs ?? serviceDialogs;
  const registry = new ExtensionRegistry();
  let stores: AiStores | null = null;
  // The composer, the cards' payloads and the send all count with one counter.
  const counter = createTokenCounter();
  // One snapshot store per services object: docs records into it, the composer reads it.
  const snapshotStores = new WeakMap<WiringContext, SnapshotStore>();
  const snapshots = (ctx: WiringContext) => {
    let store = snapshotStores.get(ctx);
    if (!store) {
      store = createSnapshotStore(ctx.adapters.fs);
      snapshotStores.set(ctx, store);
    }
    return store;
  };
  const built = <K extends keyof WiringContext["built"]>(ctx: WiringContext, name: K) => {
    const value = ctx.built[name];
    if (!value) throw new Error(`The ${name} service must be built before this one.`);
    return value;
  };

  return {
    dialogs,

    // The faces not drawn yet are read once the window is left alone after a workspace has
    // settled, so a first snippet in another script does not read its font file in the middle
    // of typing. The token encoder is not read ahead: its tables are the largest part of the
    // interface (some 20 MB of the page once built), and a view that counts loads it itself.
    afterFirstPaint: async () => {
      preloadFontFaces(workspaceSettling());
    },

    createStores(ctx) {
      if (stores) return;
      // The overviews keep their own preferences in the settings file; they load with the frame's.
      void Promise.all([
        usePortfolioStore.persist.rehydrate(),
        useNotificationStore.persist.rehydrate(),
        useOnboardingStore.persist.rehydrate(),
      ]).catch(() => undefined);
      stores = {
        assistantSettings: createAssistantSettingsStore({ storage: ctx.settingsStorage, invoke: ctx.invoke }),
        integrationSwitches: createIntegrationSwitchStore({ storage: ctx.settingsStorage }),
      };
    },

    followedStores: () => [
      usePortfolioStore,
      useNotificationStore,
      useOnboardingStore,
      ...(stores ? [stores.assistantSettings, stores.integrationSwitches] : []),
    ],

    aiStores() {
      if (!stores) throw new Error("The AI stores are created at start-up, before the services.");
      return stores;
    },

    isEnabled: (id) => stores?.integrationSwitches.getState().isEnabled(id) ?? true,

    registry: () => registry,

    docs: (ctx) =>
      new DocsService({
        fs: withSafeBasketList(ctx.adapters.fs),
        watcher: ctx.adapters.watcher,
        snapshots: snapshots(ctx),
        git: ctx.adapters.git,
      }),

    project: (ctx) =>
      createProjectStorage({
        fs: ctx.adapters.fs,
        docs: built(ctx, "docs"),
        paths: ctx.adapters.paths,
        configuredBase: () => ctx.defaultStorageBase() ?? null,
      }),

    connection: (ctx) =>
      createFolderSyncEngine({ fs: ctx.adapters.fs, dialogs: ctx.adapters.dialogs, watcher: ctx.adapters.watcher, docs: built(ctx, "docs") }),

    templates: (ctx) =>
      createTemplatesService({
        file: createTemplatesFileStore({
          readTemplates: () => ctx.invoke("read_templates", {}) as Promise<string | null>,
          writeTemplates: async (contents) => void (await ctx.invoke("write_templates", { contents })),
        }),
        fs: ctx.adapters.fs,
        dialog: ctx.adapters.dialogs,
        extraPromptBuiltins: referencePromptTemplates(),
        docTemplateBuiltins,
      }),

    send: (ctx) => createSendService({ counter, composer: built(ctx, "composer"), sender: (id) => ctx.sender(id) }),

    flow(ctx) {
      const docs = built(ctx, "docs");
      const flow = createFlowService({
        files: {
          exists: (workspacePath, relpath) => ctx.adapters.fs.exists(joinPath(workspacePath, relpath)),
          readText: async (workspacePath, relpath) => (await docs.readDoc(workspacePath, relpath)).raw,
          // `restore` overwrites and records a snapshot; `createDoc` refuses an existing file.
          writeDoc: (workspacePath, relpath, text) => docs.restore(workspacePath, relpath, text),
        },
        confirm: (o) => dialogs.confirm(o),
      });
      return {
        regenerate: (workspacePath, docList, cards) => flow.regenerate(workspacePath, docList, promptCardRefs(cards)),
      };
    },

    composer: (ctx) =>
      createComposerService({
        counter,
        snapshots: snapshots(ctx),
        bundles: bundlePort(ctx.bundles),
        clipboard: ctx.adapters.clipboard,
      }),

    search: () => createSearchService(),

    prompts: (ctx) => createPromptsService({ promptsFile: ctx.promptsFile, counter }),

    responseDocument: responseDocumentOf,

    registerSenders(target, ctx) {
      const settings = stores?.assistantSettings;
      if (!settings) throw new Error("The AI stores are created at start-up, before the senders.");
      const senders = createAiSenders({
        invoke: ctx.invoke,
        httpFetch: ctx.httpFetch,
        pageFetch: options.pageFetch ?? pageFetch,
        clipboard: ctx.adapters.clipboard,
        settings,
        isEnabled: (id) => ctx.isEnabled(id),
      });
      for (const sender of senders) {
        target.registerSender(sender);
        const descriptor = integrationDescriptors.find((d) => d.id === sender.id);
        if (descriptor) target.registerIntegration(descriptor);
      }
    },

    queue: (ctx) =>
      createQueueService({
        sender: (id) => ctx.sender(id),
        prompts: built(ctx, "prompts"),
        isEnabled: (id) => ctx.isEnabled(id),
      }),

    designService: (ctx) => createDesignService({ fs: ctx.adapters.fs }),

    assist: (ctx) =>
      createAssistService({
        getSender: () => ctx.sender("lmstudio"),
        getWorkspacePath: () => ctx.workspacePath(),
        isEnabled: () => ctx.isEnabled("lmstudio"),
      }),
  };
}

/** The wiring of this window's start-up. */
export const appWiring = createAppWiring();
