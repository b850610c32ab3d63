// The one component of a window whose workspace is open: the layout bands, the view of the
// current route, the overlays in their mount order, and the flows the views start.
import { Suspense, useCallback, useMemo, useState, useSyncExternalStore } from "react";
import { grantingWorkspace, onGrantingChange } from "../workspaceLoader";
import {
  productDocsOf,
  promptCardRefs,
  useDocsAutosave,
  useDocsStore,
  useSearchReindex,
  useTextParking,
  useTrashStore,
  type BulkProgress,
  type Doc,
} from "../../../documents";
import * as hostApi from "../../shell/hostApi";
import {
  projectRootPath,
  taskBoardInspectorPanel,
  useBugfixesStore,
  useFeaturesStore,
  useProductsStore,
  useReleasesStore,
  useTasksStore,
} from "../../../planning";
import { isUnavailable, useServices } from "../../stores/services";
import {
  useActiveProductStore,
  useAppearanceStore,
  useHelpStore,
  useLayoutStore,
  usePlanSegmentStore,
  useReleaseScopeStore,
  useIdeaCaptureStore,
  usePendingCreateStore,
  useRouteStore,
  useToastStore,
  useWorkspaceStore,
} from "../../stores";
import { asOwnRecords, asPlainList } from "../../stores/collections";
import { errorText } from "../../shell/errorText";
import { TooltipLayer } from "../../shell/TooltipLayer";
import { useDialogs } from "../../shell/useDialogs";
import type { WorkspaceRef } from "../../shell/workspaceNames";
import { workspaceDisplayName } from "../../shell/workspaceNames";
import { createNavigation, NavigationRail, type PromptsTab } from "../../frame/nav";
import {
  closePalette,
  createPaletteToggle,
  flipPalette,
  openPalette,
  PaletteHost,
  paletteCommands,
  type SearchHitLike,
} from "../../frame/palette";
import {
  addNew,
  JobsPopover,
  openWorkspaceInNewWindow,
  PaneResizer,
  StatusLine,
  TopBar,
  TopStrip,
  useChromeInputs,
} from "./chrome";
import { useStopJob } from "../runWiring";
import { FirstReleaseOnboarding, isPending, useIdeasStore, useOnboardingStore, usePortfolioStore } from "../../../overviews";
import { SettingsHost } from "./SettingsHost";
import { createDeleteFlows, type DeleteFlows } from "./deleteFlows";
import { createDocOpeners } from "./docOpeners";
import { useDocGrouping } from "./docGrouping";
import { createHistoryFlows, type Comparison } from "./historyFlows";
import { toggleTaskDone } from "./overviewFlows";
import { LazyDuplicatesView, LazyGraphView, LazyOverviewDashboard } from "./lazyViews";
import { RouteView, showsDocumentsLayout } from "./RouteView";
import { docsShellFor } from "./windowFlows";
import { composerReferencePorts, usePromptCardStore, useRunJobStore, useRunRecordStore } from "../../../ai";
import { shellParts } from "./parts";
import { useGitStatus } from "./useGitStatus";
import { useOverlay } from "./useOverlay";
import { useProductMemory } from "./useProductMemory";
import { useWindowShortcuts } from "./useWindowShortcuts";

export const DOCK_WIDTH = 360;

/** Loads the view every window starts on, so the shell's first drawing shows it at once. */
export function preloadFirstView(): Promise<void> {
  return LazyOverviewDashboard.preload().catch(() => undefined);
}

export function WorkspaceShell({ onNewProject }: { onNewProject: () => void }) {
  const workspace = useWorkspaceStore((s) => s.workspace);
  const granting = useSyncExternalStore(onGrantingChange, grantingWorkspace);
  if (!workspace || granting === workspace.path) return null;
  return <Shell key={workspace.path} workspace={workspace} onNewProject={onNewProject} />;
}

type TemplatePickerMode = "create" | "manage";

function Shell({ workspace, onNewProject }: { workspace: WorkspaceRef; onNewProject: () => void }) {
  const {
    BasketModal,
    CommitDialog,
    CompareVersionDialog,
    ComposerPanel,
    createDocFileOps,
    createSyncShell,
    DocLibrarySidebar,
    docOrigin,
    DocTemplatePicker,
    DocumentEditorView,
    docSyncTargets,
    InspectorPanel,
    useAutoPull,
    useComposerActions,
  } = shellParts();
  const services = useServices();
  const path = workspace.path;
  const { confirm, prompt, dialogNode } = useDialogs();

  // Shell state: a new window, or a workspace opened again, starts from these values.
  const library = useOverlay(true);
  const inspector = useOverlay(true);
  // The palette keeps its own open flag, so opening it does not draw the whole shell again.
  const [palette] = useState(createPaletteToggle);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [settingsSection, setSettingsSection] = useState<string | null>(null);
  const basket = useOverlay();
  const [templatePicker, setTemplatePicker] = useState<TemplatePickerMode | null>(null);
  const graph = useOverlay();
  const duplicates = useOverlay();
  const commit = useOverlay();
  const composerOverlay = useOverlay();
  const [promptsInitial, setPromptsInitial] = useState<{ cardId: string | null; tab: PromptsTab }>({ cardId: null, tab: "mine" });
  const [promptsViewKey, setPromptsViewKey] = useState(0);
  const [comparison, setComparison] = useState<Comparison | null>(null);
  const jobsOverlay = useOverlay();
  const [syncing, setSyncing] = useState(false);
  const chrome = useChromeInputs();
  const jobs = useRunJobStore((s) => s.jobs);
  const stopJob = useStopJob();
  const recents = useWorkspaceStore((s) => s.recents);
  const onboarding = useOnboardingStore((s) => isPending(s, workspace.path));

  // Shared stores.
  const docs = useDocsStore((s) => s.docs);
  const activeRelpath = useDocsStore((s) => s.activeRelpath);
  const cards = usePromptCardStore((s) => s.prompts);
  const basketCount = useTrashStore((s) => s.entries.length);
  const runs = useRunRecordStore((s) => s.runs);
  const folders = useDocsStore((s) => s.folders);
  const [docGrouping, setDocGrouping] = useDocGrouping();
  const releaseScope = useReleaseScopeStore((s) => s.byWorkspace[path] ?? "all");
  const products = useProductsStore((s) => s.items);
  const productsLoaded = useProductsStore((s) => s.loaded);
  const releases = useReleasesStore((s) => s);
  const activeId = useActiveProductStore((s) => s.activeId(path));
  const placement = useAppearanceStore((s) => s.composerPlacement);
  const leftWidth = useLayoutStore((s) => s.leftWidth);
  const rightWidth = useLayoutStore((s) => s.rightWidth);
  const route = useRouteStore((s) => s.route);
  const segment = usePlanSegmentStore((s) => s.segment);

  // Derived values.
  const activeProduct = products.find((p) => p.id === activeId) ?? null;
  const productDocs = useMemo(() => {
    return activeProduct ? productDocsOf(docs, activeProduct, products) : docs;
  }, [docs, activeProduct, products]);
  const displayName = workspaceDisplayName(path);
  const dockShown = composerOverlay.open && placement === "dock";
  const activeDoc = docs.find((d) => d.relpath === activeRelpath) ?? null;
  const onDocs = route.tool === "docs";

  // Flows.
  const docsShell = docsShellFor(services);
  useDocsAutosave(docsShell, path);
  const reindex = useCallback(
    (list: Doc[]) => {
      try {
        services.search.reindex(list);
      } catch {
        // Without the search service the palette finds files by name only.
      }
    },
    [services],
  );
  useSearchReindex(useDocsStore, reindex, path);
  const parkTexts = useCallback((list: readonly Doc[]) => void services.docs.parkTexts(list), [services]);
  useTextParking(useDocsStore, parkTexts, path);

  const openPrompts = useCallback((cardId: string | null, tab: PromptsTab) => {
    setPromptsInitial({ cardId, tab });
    setPromptsViewKey((k) => k + 1);
    useRouteStore.getState().navigate("prompts");
  }, []);
  const nav = useMemo(
    () => createNavigation({ route: useRouteStore, segment: usePlanSegmentStore, openPrompts }),
    [openPrompts],
  );
  const openers = useMemo(
    () =>
      createDocOpeners({
        docs: services.docs,
        docsStore: useDocsStore,
        workspacePath: () => path,
        confirm,
        goToDocs: () => nav.goToTool("docs"),
        toastError: (message) => useToastStore.getState().error(message),
      }),
    [services, path, confirm, nav],
  );
  const saveNow = useCallback(() => {
    if (useDocsStore.getState().activeRelpath !== null) void docsShell.onSave();
  }, [docsShell]);
  const closeSettings = useCallback(() => {
    setSettingsOpen(false);
    setSettingsSection(null);
  }, []);
  // Stable for the same reason as the overlays' own callbacks (see useOverlay).
  const onClosePalette = useCallback(() => closePalette(palette), [palette]);
  const closeTemplatePicker = useCallback(() => setTemplatePicker(null), []);
  const deletes: DeleteFlows = useMemo(
    () =>
      createDeleteFlows({
        confirm,
        workspacePath: () => path,
        stores: {
          products: asPlainList(useProductsStore),
          releases: asPlainList(useReleasesStore),
          bugfixes: asPlainList(useBugfixesStore),
          features: asPlainList(useFeaturesStore),
          tasks: asPlainList(useTasksStore),
          ideas: asPlainList(useIdeasStore),
        },
        save: {
          products: (ws, items) => services.products.saveAll(ws, asOwnRecords(items)),
          releases: (ws, items) => services.releases.saveAll(ws, asOwnRecords(items)),
          bugfixes: (ws, items) => services.bugfixes.saveAll(ws, asOwnRecords(items)),
          features: (ws, items) => services.features.saveAll(ws, asOwnRecords(items)),
          tasks: (ws, items) => services.tasks.saveAll(ws, asOwnRecords(items)),
          ideas: (ws, items) => services.inbox.saveAll(ws, asOwnRecords(items)),
        },
        removeAttachments: (ws, id) => services.attachments.removeAll(ws, id),
        navigate: (tool) => useRouteStore.getState().navigate(tool),
        toast: useToastStore.getState(),
        closeSettings,
        closeWorkspace: () => useWorkspaceStore.getState().setWorkspace(null),
        activeProductId: () => useActiveProductStore.getState().activeId(path),
        setActiveProduct: (id) => useActiveProductStore.getState().setActive(path, id),
        saveOpenDoc: () => {
          if (useDocsStore.getState().isDirty()) void docsShell.onSave();
        },
      }),
    [confirm, path, services, closeSettings, docsShell],
  );

  const history = useMemo(
    () =>
      createHistoryFlows({
        docs: services.docs,
        docsStore: useDocsStore,
        trashStore: useTrashStore,
        workspacePath: () => path,
        confirm,
        toast: useToastStore.getState(),
      }),
    [services, path, confirm],
  );
  const composer = useComposerActions({
    open: composerOverlay.open,
    onClose: composerOverlay.close,
    workspacePath: path,
    projectRoot: projectRootPath({ workspacePath: path, products, activeProductId: activeId }),
    prompt,
  });
  const fileOps = useMemo(
    () =>
      createDocFileOps({
        docs: services.docs,
        docsStore: useDocsStore,
        trashStore: useTrashStore,
        toast: useToastStore.getState(),
        prompt,
        workspacePath: () => path,
        activeProduct: () => {
          const id = useActiveProductStore.getState().activeId(path);
          return useProductsStore.getState().items.find((p) => p.id === id) ?? null;
        },
        references: {
          cards: () => usePromptCardStore.getState().prompts as never,
          setCards: (list) => usePromptCardStore.getState().setPrompts(list as never),
          saveCards: (ws, list) => services.prompts.savePrompts(ws, list as never),
          ...composerReferencePorts((ws, list) => services.composer.saveBundles(ws, list)),
        },
        closePicker: () => setTemplatePicker(null),
        flushBeforeFileOperation: (relpaths) => docsShell.flushBeforeFileOperation(relpaths),
      }),
    [services, path, prompt, docsShell],
  );
  const syncShell = useMemo(
    () =>
      createSyncShell({
        engine: services.connection,
        products: () => useProductsStore.getState().items,
        workspacePath: () => path,
        confirm,
        toast: useToastStore.getState(),
        docsStore: useDocsStore,
        saveOpenDoc: () => docsShell.saveOpenDoc(),
        reloadDocs: () => docsShell.reloadDocs(),
        setSyncRunning: setSyncing,
      }),
    [services, path, confirm, docsShell],
  );
  useAutoPull(syncShell, path, products);
  const closeComparison = useCallback(() => setComparison(null), []);
  const showDiff = useCallback(
    (item: Parameters<typeof history.comparison>[0]) => {
      history.comparison(item).then(
        (found) => found && setComparison(found),
        (err: unknown) => useToastStore.getState().error(errorText(err)),
      );
    },
    [history],
  );

  const regenerateFlow = useCallback(async () => {
    try {
      const doc = await services.flow.regenerate(path, useDocsStore.getState().docs, usePromptCardStore.getState().prompts);
      if (doc) useDocsStore.getState().openDoc(doc);
      useToastStore.getState().show("Flow.md regenerated", "network");
    } catch (err) {
      useToastStore.getState().error(errorText(err));
    }
  }, [services, path]);

  const { changes: gitChanges, branch: gitBranch, reread: rereadGit } = useGitStatus(services.docs, path, docs);

  const saveOpenDoc = useCallback(() => void docsShell.onSave(), [docsShell]);
  useProductMemory(path, activeId, productsLoaded, saveOpenDoc);

  const shortcuts = useMemo(
    () => ({
      save: saveNow,
      flipPalette: () => flipPalette(palette),
      newFile: () => setTemplatePicker("create"),
      toggleSettings: () => setSettingsOpen((open) => !open),
      toggleLibrary: library.toggle,
      toggleInspector: inspector.toggle,
      selectSpace: nav.selectSpace,
    }),
    // A new workspace path sets the listener up again as well (the setters and toggles stay).
    [path, nav, saveNow, palette, library.toggle, inspector.toggle],
  );
  useWindowShortcuts(shortcuts);

  const newWindow = useCallback(() => {
    void services.openNewWindow().catch((err: unknown) => useToastStore.getState().error(errorText(err)));
  }, [services]);

  const commands = useMemo(
    () =>
      paletteCommands(
        {
          goToTool: nav.goToTool,
          newFile: () => setTemplatePicker("create"),
          newWindow,
          compose: composerOverlay.show,
          graph: graph.show,
          duplicates: duplicates.show,
          flow: () => void regenerateFlow(),
          prompts: () => openPrompts(null, "mine"),
          docTemplates: () => setTemplatePicker("manage"),
          promptTemplates: () => openPrompts(null, "library"),
          settings: () => setSettingsOpen(true),
          help: () => useHelpStore.getState().show(),
          snapshot: saveNow,
          commit: commit.show,
        },
        gitBranch,
      ),
    [nav, newWindow, regenerateFlow, openPrompts, saveNow, gitBranch],
  );
  const search = useCallback(
    async (query: string, signal: AbortSignal, limit: number): Promise<SearchHitLike[]> => {
      try {
        return await services.search.query(query, productDocs, { signal, limit });
      } catch {
        return [];
      }
    },
    [services, productDocs],
  );
  // Without the search service the palette finds files by name only.
  const searchIndex = isUnavailable(services.search) ? undefined : services.search;
  const openDoc = openers.openDoc;
  // One object while the shell's flows stay, so the library is not drawn again for a render
  // of the shell that changed none of its data.
  const libraryActions = useMemo(
    () => ({
      onScopeChange: (scope: string) => useReleaseScopeStore.getState().setScope(path, scope),
      onRenameDoc: (doc: Doc) => void fileOps.onRenameDoc(doc),
      onDuplicateDoc: (doc: Doc) => void fileOps.onDuplicateDoc(doc),
      onTogglePin: (doc: Doc) => void fileOps.onTogglePin(doc),
      onDeleteDoc: (doc: Doc) => void fileOps.onDeleteDoc(doc),
      onMoveDoc: (doc: Doc, folder: string) => void fileOps.onMoveDoc(doc, folder),
      onBulkMove: (list: Doc[], folder: string, progress?: BulkProgress) => fileOps.onBulkMove(list, folder, progress),
      onBulkDelete: (list: Doc[]) => void fileOps.onBulkDelete(list),
      onCreateFolder: () => void fileOps.onCreateFolder(),
      onDeleteFolder: (folder: string) => void fileOps.onDeleteFolder(folder),
      onOpenSettings: () => setSettingsOpen(true),
      onNewFile: () => setTemplatePicker("create"),
      onManageTemplates: () => setTemplatePicker("manage"),
      onOpenBasket: basket.show,
    }),
    [fileOps, path],
  );
  const openType = useCallback(
    (type: Doc["type"]) => {
      setDocGrouping("type");
      const first = useDocsStore.getState().docs.find((d) => d.type === type);
      if (first) void openers.openDoc(first);
      else nav.goToTool("docs");
    },
    [openers, nav, setDocGrouping],
  );
  const addProject = useCallback(() => {
    void services
      .openWorkspace()
      .then((ref) => ref && usePortfolioStore.getState().add(ref))
      .catch((err: unknown) => useToastStore.getState().error(errorText(err)));
  }, [services]);

  // In a small window the side panes give way (their set widths stay for a larger one), so the
  // view between them keeps room for its controls.
  const columns = [
    library.open ? `min(${leftWidth}px, 24vw)` : null,
    "minmax(0, 1fr)",
    inspector.open ? `min(${rightWidth}px, 26vw)` : null,
    dockShown ? `${DOCK_WIDTH}px` : null,
  ]
    .filter(Boolean)
    .join(" ");

  return (
    <div className="app-shell">
      <TopStrip
        milestone={chrome.milestone}
        todayActive={route.tool === "today"}
        nextReleaseEnabled={chrome.releaseId !== null}
        nextFeatureEnabled={chrome.nextFeatureId !== null}
        unreadCount={chrome.unreadCount}
        activeJobs={chrome.activeJobs}
        onToday={() => nav.goToTool("today")}
        onNextRelease={() => chrome.releaseId && nav.openRelease(chrome.releaseId)}
        onNextFeature={() => chrome.nextFeatureId && nav.openFeature(chrome.nextFeatureId)}
        onMilestone={() => nav.goToTool("releases")}
        onNotifications={() => nav.goToTool("notifications")}
        onJobs={() => jobsOverlay.toggle()}
      />
      {jobsOverlay.open && (
        <JobsPopover
          jobs={jobs}
          onClose={jobsOverlay.close}
          onCancel={stopJob}
          onOpenResult={(rel) => {
            jobsOverlay.close();
            void openers.openResultDoc(rel);
          }}
          onClear={() => useRunJobStore.getState().clearFinished()}
        />
      )}
      <div className="app-frame">
        <NavigationRail
          activeSpace={route.space}
          activeTool={route.tool}
          onSelectSpace={nav.selectSpace}
          onSelectTool={nav.goToTool}
          onNewWindow={newWindow}
          onOpenSettings={() => setSettingsOpen(true)}
        />
        <div className="app">
          <TopBar
            projectName={displayName.name}
            subdir={displayName.subdir}
            dashboard={!onDocs}
            leftOpen={library.open}
            rightOpen={inspector.open}
            onToggleLeft={() => library.toggle()}
            onToggleRight={() => inspector.toggle()}
            onCompose={() => composerOverlay.toggle()}
            onSearch={() => openPalette(palette)}
            recents={recents}
            currentPath={path}
            onNewProject={onNewProject}
            onOpenRelease={nav.openRelease}
            onOpenFeature={nav.openFeature}
            onOpenRecent={(p) => void services.openNewWindow(p).catch((e: unknown) => useToastStore.getState().error(errorText(e)))}
            onOpenProject={() => void openWorkspaceInNewWindow(services, (m) => useToastStore.getState().error(m))}
            onAddNew={(kind) =>
              addNew(kind, {
                goToTool: nav.goToTool,
                navigate: (t) => useRouteStore.getState().navigate(t),
                setSegment: (seg) => usePlanSegmentStore.getState().set(seg),
                openNewIdea: () => useIdeaCaptureStore.getState().openNew(),
                request: (k) => usePendingCreateStore.getState().request(k),
              })
            }
          />
          {showsDocumentsLayout(route.tool) ? (
            <div className="main" style={{ gridTemplateColumns: columns }}>
              {library.open && (
                <DocLibrarySidebar
                  workspaceName={displayName.name}
                  docs={docs}
                  folders={folders}
                  activeRelpath={activeRelpath}
                  products={products}
                  activeProductId={activeId}
                  releases={releases.items}
                  scope={releaseScope}
                  grouping={docGrouping}
                  onGroupingChange={setDocGrouping}
                  onOpenDoc={openDoc}
                  trashCount={basketCount}
                  {...libraryActions}
                />
              )}
              <DocumentEditorView
                onSave={saveNow}
                onChangeType={(type) => void docsShell.onChangeType(type)}
                onChangeRelease={(version) => void docsShell.onChangeRelease(version)}
                onOpenDoc={openDoc}
                onDelete={(doc) => void fileOps.onDeleteDoc(doc)}
                onSync={() => activeRelpath && void syncShell.syncDoc(activeRelpath)}
                syncTargetCount={activeRelpath ? docSyncTargets(activeRelpath, products).length : 0}
                products={products}
                activeProductId={activeId}
                releases={releases.items}
                originOf={(relpath) => docOrigin(relpath, products)}
                syncPathsOf={(relpath) =>
                  docSyncTargets(relpath, products).map((t) => (t.fileRel ? `${t.folder.sourcePath}/${t.fileRel}` : t.folder.sourcePath))
                }
                assist={(request) => services.assist.run(request)}
                prompt={prompt}
                openExternal={services.openExternal}
                copyText={async (text) => void (await hostApi.clipboard.writeText(text))}
                checkUndecodable={(relpath) => services.docs.isUndecodable(path, relpath)}
                onAllowReplacing={(relpath) => services.docs.allowReplacingUndecodable(path, relpath)}
              />
              {inspector.open && (
                <InspectorPanel
                  docs={productDocs}
                  panels={[
                    taskBoardInspectorPanel({
                      onOpenTask: (id) => {
                        usePlanSegmentStore.getState().set("tasks");
                        useRouteStore.getState().navigate("tasks", id);
                      },
                      onOpenRelease: nav.openRelease,
                      onOpenFeature: nav.openFeature,
                    }),
                  ]}
                  onOpenDoc={openDoc}
                  onShowDiff={showDiff}
                  onSnapshotNow={saveNow}
                  {...(activeRelpath && docSyncTargets(activeRelpath, products).length > 0
                    ? { onSync: () => void syncShell.syncDoc(activeRelpath) }
                    : {})}
                />
              )}
              {dockShown && <ComposerPanel placement="dock" actions={composer} />}
              {library.open && <PaneResizer side="left" width={leftWidth} onResize={useLayoutStore.getState().setLeftWidth} />}
              {inspector.open && !dockShown && (
                <PaneResizer side="right" width={rightWidth} onResize={useLayoutStore.getState().setRightWidth} />
              )}
            </div>
          ) : (
            <div className="view-row">
              <RouteView
                route={route}
                segment={segment}
                hasProduct={activeProduct !== null}
                productDocs={productDocs}
                promptsViewKey={promptsViewKey}
                promptsInitial={promptsInitial}
                deletes={deletes}
                onOpenDoc={openDoc}
                onOpenGraph={graph.show}
                onOpenDuplicates={duplicates.show}
                workspacePath={path}
                projectName={displayName.name}
                productId={activeId}
                confirm={confirm}
                runs={runs}
                openDocByPath={(relpath) => void openers.openResultDoc(relpath)}
                onOpenType={openType}
                onOpenTool={nav.goToTool}
                onOpenSettings={(section) => {
                  setSettingsSection(section);
                  setSettingsOpen(true);
                }}
                onToggleTask={(id) =>
                  void toggleTaskDone(id, {
                    workspacePath: path,
                    tasks: useTasksStore,
                    saveAll: (ws, items) => services.tasks.saveAll(ws, items),
                    error: (m) => useToastStore.getState().error(m),
                  })
                }
                onOpenProject={(target) => {
                  if (target === path) nav.goToTool("overview");
                  else void services.openNewWindow(target).catch((err: unknown) => useToastStore.getState().error(errorText(err)));
                }}
                onAddProject={addProject}
                onOpenPromptCard={(id) => openPrompts(id, "mine")}
              />
            </div>
          )}
          <StatusLine
            branch={gitBranch}
            changesCount={gitChanges.length}
            onCommit={commit.show}
            canSync={chrome.canSync}
            syncing={syncing}
            onSyncAll={() => void syncShell.syncAll()}
            openTasks={chrome.openTasks}
            overdue={chrome.overdue}
            milestoneCode={chrome.milestoneCode}
            milestonePercent={chrome.milestonePercent}
            onOpenTasks={() => nav.goToTool("tasks")}
            onOpenMilestone={() => nav.goToTool("releases")}
            showWords={onDocs}
          />

          {composerOverlay.open && placement === "modal" && <ComposerPanel placement="modal" actions={composer} />}
          <PaletteHost
            toggle={palette}
            docs={productDocs}
            commands={commands}
            search={search}
            searchIndex={searchIndex}
            onOpenDoc={openDoc}
            onClose={onClosePalette}
          />
          {templatePicker && (
            <DocTemplatePicker
              mode={templatePicker}
              onClose={closeTemplatePicker}
              onCreate={(t) => void fileOps.onCreate(t)}
              onCreateBlank={(name) => void fileOps.onCreateBlank(name)}
              {...(activeDoc ? { onInsert: (t: Parameters<typeof fileOps.onInsert>[0]) => fileOps.onInsert(t) } : {})}
            />
          )}
          {graph.open && (
            <Suspense fallback={null}>
              <LazyGraphView
                docs={productDocs}
                prompts={promptCardRefs(cards)}
                onOpenDoc={openDoc}
                onOpenPrompt={(id) => {
                  graph.close();
                  openPrompts(id, "mine");
                }}
                onGenerateFlow={() => {
                  graph.close();
                  void regenerateFlow();
                }}
                onClose={graph.close}
              />
            </Suspense>
          )}
          {duplicates.open && (
            <Suspense fallback={null}>
              <LazyDuplicatesView docs={productDocs} onOpenDoc={openDoc} onClose={duplicates.close} />
            </Suspense>
          )}
          {comparison && (
            <CompareVersionDialog
              item={comparison.item}
              oldText={comparison.oldText}
              newText={comparison.newText}
              onClose={closeComparison}
              onRestore={(text) => void history.restoreVersion(text).then((done) => done && setComparison(null))}
            />
          )}
          {commit.open && (
            <CommitDialog
              branch={gitBranch}
              changes={gitChanges}
              onClose={commit.close}
              onCommit={(files, message) =>
                void history.commit(files, message).then((done) => {
                  if (!done) return;
                  commit.close();
                  rereadGit();
                })
              }
            />
          )}
          {basket.open && (
            <BasketModal
              onRestore={(entry) => void history.restoreFromBasket(entry)}
              onDeleteForever={(entry) => void history.deleteForever(entry)}
              onEmpty={() => void history.emptyBasket()}
              onClose={basket.close}
            />
          )}
          {settingsOpen && (
            <SettingsHost
              onClose={closeSettings}
              initialSection={settingsSection}
              products={products}
              activeProductId={activeId}
              workspacePath={path}
              confirm={confirm}
              onDeleteProduct={(product) => deletes.deleteProduct(product as never)}
              onDocsChanged={() => void docsShell.reloadDocs()}
            />
          )}
          {onboarding && (
            <FirstReleaseOnboarding
              workspace={workspace}
              onClose={() => useOnboardingStore.getState().clearPending(path)}
              onOpenRelease={(id) => {
                useOnboardingStore.getState().clearPending(path);
                nav.openRelease(id);
              }}
            />
          )}
          {dialogNode}
          <TooltipLayer />
        </div>
      </div>
    </div>
  );
}
