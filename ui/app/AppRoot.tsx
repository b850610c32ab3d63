// The window's root: the start choice, the launcher or the workspace shell, the workspace load,
// and what both states share (appearance, template lists, the wizard, toast and help viewer).
// It also asks the user what to do when the settings file cannot be read.
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { useDocsStore, useTrashStore } from "../../documents";
import { errorText } from "../shell/errorText";
import { loadIconLibrary } from "../shell/icons";
import { preloadable } from "../shell/preloadable";
import { ToastHost } from "../frame/Toast";
import { useDialogs, type Dialogs } from "../shell/useDialogs";
import { workspaceFromPath, type WorkspaceRef } from "../shell/workspaceNames";
import { docsShellFor } from "./workspace/windowFlows";
import { withShellParts } from "./workspace/parts";
import * as hostApi from "../shell/hostApi";
import { typingNow } from "../shell/typingGuard";
import { byId, keepIdentity, sameRecords } from "../stores/files";
import { followUserFiles } from "./otherWindows";
import { contextBundles } from "./glue/records";
import { useComposerStore, usePromptCardStore, useRunRecordStore } from "../../ai";
import { applyTheme, isDarkTheme } from "../styles/theme";
import {
  onSettingsProblem,
  settingsStorage,
  takeInSettings,
  useActiveProductStore,
  useAppearanceStore,
  useHelpStore,
  useTemplateListStore,
  useToastStore,
  useWorkspaceStore,
  type SettingsProblem,
} from "../stores";
import type { JsonRecord } from "../stores/loadedData";
import { loadNewProjectWizard, useIdeasStore, useOnboardingStore } from "../../overviews";
import { Launcher } from "./launcher/Launcher";
import { useServices, type Services } from "../stores/services";
import { startChoice } from "./startChoice";
import { startWorkspaceLoad, type LoaderStores } from "./workspaceLoader";
import { appWiring } from "./appWiring";
import { WorkspaceGoneNotice } from "./launcher/WorkspaceGoneNotice";
import { useBugfixesStore, useFeaturesStore, useProductsStore, useReleasesStore, useTasksStore } from "../../planning";
import { useDesignPackStore } from "../../designs";

// The workspace shell and its views are most of the interface; the launcher paints without
// them, and the window loads them right after its first paint (`preloadWorkspaceShell`).
const loadWorkspaceShell = () => withShellParts(() => import("./workspace/WorkspaceShell"));
const WorkspaceShell = preloadable(() => loadWorkspaceShell().then((m) => m.WorkspaceShell));
const HelpViewer = lazy(() => withShellParts(() => import("./help/HelpViewer")).then((m) => ({ default: m.HelpViewer })));
const NewProjectWizard = lazy(() => loadNewProjectWizard().then((view) => ({ default: view })));

/**
 * The shell's module with the view every window starts on, and the full icon set: the shell then
 * draws in the first render that shows it, and the first view of every workspace draws an icon
 * outside the built-in ones, where reading the set's module in the middle of an open holds up the
 * listing's replies for tens of milliseconds. A failed icon load only leaves such icons blank.
 */
export function preloadWorkspaceShell(): Promise<void> {
  const shell = WorkspaceShell.preload().then(() => loadWorkspaceShell().then((m) => m.preloadFirstView()));
  return Promise.all([shell, loadIconLibrary().catch(() => undefined)]).then(() => undefined);
}

/** Applies all eight appearance fields on mount and whenever one changes. */
export function useAppliedAppearance(): void {
  const look = useAppearanceStore(
    useShallow((s) => ({
      theme: s.theme,
      accent: s.accent,
      uiScale: s.uiScale,
      docScale: s.docScale,
      editorFontSize: s.editorFontSize,
      editorFontFamily: s.editorFontFamily,
      editorLineHeight: s.editorLineHeight,
      reduceMotion: s.reduceMotion,
    })),
  );
  useEffect(() => {
    const { theme, accent, ...options } = look;
    applyTheme(theme, accent, options);
  }, [look]);
  const dark = isDarkTheme(look.theme);
  useEffect(() => {
    // Only the menu bar's shade rides on it: a host that cannot follow changes nothing else.
    void Promise.resolve()
      .then(() => hostApi.appWindow.setDarkChrome(dark))
      .catch(() => undefined);
  }, [dark]);
}

/**
 * An unreadable `settings.json` is never replaced behind the user's back: this window writes
 * nothing until the user agrees to start fresh, and the old text stays inside the new file.
 */
export async function askAboutSettings(problem: SettingsProblem, confirm: Dialogs["confirm"]): Promise<void> {
  const toast = useToastStore.getState();
  if (problem.kind === "unreadable") {
    toast.error(`Couldn't read your settings (${problem.error}). Changes in this window won't be saved.`);
    return;
  }
  toast.error("Your settings file couldn't be read. Nothing was changed.");
  const fresh = await confirm({
    title: "Settings file can't be read",
    message:
      "Vantrel couldn't read settings.json, so this window is using default settings and saving nothing. " +
      "Start fresh settings? The unreadable text is kept inside the new file under “settings.json.corrupt-…”.",
    confirmLabel: "Start fresh",
    danger: true,
  });
  if (!fresh) {
    toast.show("Settings left as they are; changes in this window won't be saved.", "history");
    return;
  }
  try {
    await settingsStorage.replaceUnparsable();
    toast.show("Fresh settings saved; the unreadable text was kept.");
  } catch (err) {
    toast.error(errorText(err));
  }
}

const loaderStores: LoaderStores = {
  docs: useDocsStore,
  prompts: usePromptCardStore,
  runs: useRunRecordStore,
  trash: useTrashStore,
  products: useProductsStore,
  ideas: useIdeasStore,
  tasks: useTasksStore,
  releases: useReleasesStore,
  features: useFeaturesStore,
  bugfixes: useBugfixesStore,
  designs: useDesignPackStore,
  activeProduct: useActiveProductStore,
  workspace: useWorkspaceStore,
  toast: useToastStore,
  bundles: {
    current: () => useComposerStore.getState().bundles,
    replace: (items) => useComposerStore.getState().setBundles(contextBundles(items)),
  },
};

/**
 * Loads every new workspace value; a newer value, or the root going away, supersedes the load.
 * The load starts in the store update that sets the value (the click on a recent), so the host
 * reads the folder while the shell draws for the first time rather than after it.
 */
export function useWorkspaceLoading(services: Services): void {
  useEffect(() => {
    // Set up before any take-in asks, so typing already under way is seen.
    typingNow();
    const shell = docsShellFor(services);
    let load: { cancel(): void } | null = null;
    let loaded: WorkspaceRef | null = null;
    const follow = (workspace: WorkspaceRef | null) => {
      if (workspace === loaded) return;
      load?.cancel();
      load = null;
      loaded = workspace;
      if (!workspace) return;
      let events = Promise.resolve();
      load = startWorkspaceLoad(workspace, {
        services,
        stores: loaderStores,
        typing: typingNow,
        onWatchEvents: (path, batch) => {
          events = events.then(() => shell.applyWatchEvents(path, batch)).catch(() => undefined);
        },
      });
    };
    follow(useWorkspaceStore.getState().workspace);
    const stop = useWorkspaceStore.subscribe((state) => follow(state.workspace));
    return () => {
      stop();
      load?.cancel();
    };
  }, [services]);
}

/**
 * Fills the three global lists; a list that fails keeps what it had. Records that did not change
 * keep their objects, so an editor holding one is not disturbed when the lists are read again.
 */
function fillTemplateLists(services: Services): Promise<void> {
  const lists = useTemplateListStore.getState();
  // The lists are kept as the plain records the template views read.
  const fill = (read: () => Promise<readonly object[]>, current: () => JsonRecord[], set: (items: JsonRecord[]) => void) =>
    Promise.resolve()
      .then(read)
      .then(
        (items) => {
          const held = current();
          const next = keepIdentity(items as JsonRecord[], held, byId);
          if (!sameRecords(next, held)) set(next);
        },
        () => undefined,
      );
  const state = () => useTemplateListStore.getState();
  return Promise.all([
    fill(() => services.templates.listPromptTemplates(), () => state().promptTemplates, lists.setPromptTemplates),
    fill(() => services.templates.listDocTemplates(), () => state().docTemplates, lists.setDocTemplates),
    fill(() => services.templates.listLibraryFiles(), () => state().libraryFiles, lists.setLibraryFiles),
  ]).then(() => undefined);
}

/** The three global lists, once per window, then what other windows save to the per-user files. */
function useTemplateLists(services: Services): void {
  const loaded = useRef(false);
  useEffect(() => {
    if (loaded.current) return;
    loaded.current = true;
    void fillTemplateLists(services);
  }, [services]);
  useEffect(
    () =>
      followUserFiles({
        takeInSettings: () => takeInSettings(appWiring.followedStores()),
        readTemplates: () => hostApi.host.readTemplates(),
        relistTemplates: () => fillTemplateLists(services),
        typing: typingNow,
      }),
    [services],
  );
}

/** False until the promise settles; a failure is logged and counts as settled. */
export function useSettled(promise: Promise<unknown> | undefined): boolean {
  const [settled, setSettled] = useState(promise === undefined);
  useEffect(() => {
    if (!promise) return undefined;
    let live = true;
    promise
      .catch((err: unknown) => console.error("Start-up work after the first paint failed:", err))
      .finally(() => live && setSettled(true));
    return () => {
      live = false;
    };
  }, [promise]);
  return settled;
}

export function AppRoot({
  isSecondaryWindow = false,
  initialWorkspacePath = null,
  lateStart,
}: {
  isSecondaryWindow?: boolean;
  initialWorkspacePath?: string | null;
  /** Start-up work after the first paint; the workspace shell waits for it. */
  lateStart?: Promise<unknown>;
}) {
  useAppliedAppearance();
  const lateReady = useSettled(lateStart);
  const services = useServices();
  const { confirm, dialogNode } = useDialogs();
  const helpOpen = useHelpStore((s) => s.open);
  const workspace = useWorkspaceStore((s) => s.workspace);
  const recents = useWorkspaceStore((s) => s.recents);
  const hydrated = useWorkspaceStore((s) => s.hydrated);
  const [wizardShown, setWizardShown] = useState(false);
  // Asked once per window, also across the development double mount.
  const asked = useRef(false);
  const started = useRef(false);

  useEffect(() => {
    const ask = (problem: SettingsProblem) => {
      if (asked.current) return;
      asked.current = true;
      void askAboutSettings(problem, confirm);
    };
    const stop = onSettingsProblem(ask);
    const known = settingsStorage.problem();
    if (known) ask(known);
    return stop;
  }, [confirm]);

  // The start choice is made once, the first time the persisted state is in.
  useEffect(() => {
    if (!hydrated || started.current) return;
    started.current = true;
    const state = useWorkspaceStore.getState();
    const ref = startChoice({
      initialWorkspacePath,
      isSecondaryWindow,
      workspaceOpen: state.workspace !== null,
      lastPath: state.lastPath,
    });
    if (ref) state.setWorkspace(ref);
  }, [hydrated, initialWorkspacePath, isSecondaryWindow]);

  useWorkspaceLoading(services);
  useTemplateLists(services);

  /** A window that already shows a workspace opens the other one in a further window. */
  const open = useCallback(
    (ref: WorkspaceRef) => {
      const store = useWorkspaceStore.getState();
      if (store.workspace === null) {
        store.setWorkspace(ref);
        return;
      }
      void services.openNewWindow(ref.path).catch((err: unknown) => useToastStore.getState().error(errorText(err)));
    },
    [services],
  );
  const openFolder = useCallback(async () => {
    let ref: WorkspaceRef | null;
    try {
      ref = await services.openWorkspace();
    } catch (err) {
      useToastStore.getState().error(errorText(err));
      return;
    }
    if (ref) open(ref);
  }, [services, open]);
  const newProject = useCallback(() => setWizardShown(true), []);
  const closeWizard = useCallback(() => setWizardShown(false), []);

  return (
    <div className="app-root">
      {workspace ? (
        lateReady ? (
          <Suspense fallback={<div className="app-starting" aria-busy="true" />}>
            <WorkspaceShell onNewProject={newProject} />
          </Suspense>
        ) : (
          <div className="app-starting" aria-busy="true" />
        )
      ) : (
        <Launcher
          recents={recents}
          onOpen={() => void openFolder()}
          onNewProject={newProject}
          onOpenRecent={(path) => open(workspaceFromPath(path))}
          onForgetRecent={(path) => useWorkspaceStore.getState().removeRecent(path)}
        />
      )}
      {wizardShown && (
        <Suspense fallback={null}>
          <NewProjectWizard
            onClose={closeWizard}
            onCreated={(ws) => {
              closeWizard();
              useOnboardingStore.getState().markPending(ws.path);
              open(ws);
            }}
          />
        </Suspense>
      )}
      <WorkspaceGoneNotice />
      <ToastHost store={useToastStore} />
      {helpOpen && (
        <Suspense fallback={null}>
          <HelpViewer />
        </Suspense>
      )}
      {dialogNode}
    </div>
  );
}
