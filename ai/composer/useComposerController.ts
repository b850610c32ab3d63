// The composer's state and actions. The workspace shell holds the actions for as long as it
// exists; the open composer works out its selection's figures in its own component, so a tick
// draws only the composer. The view gets plain values and callbacks and draws them in either
// placement.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useDocsStore, type Doc } from "../../documents";
import { useServices } from "../../ui/stores/services";
import type { PromptOptions } from "../../ui/shell/useDialogs";
import { errorText } from "../../ui/shell/errorText";
import { useToastStore } from "../../ui/stores";
import type { ContextBundle } from "../ports";
import type { ContextDelta } from "../context/delta";
import type { ComposerStats } from "../context/stats";
import { assembledText } from "../context/assemble";
import {
  DeltaCache,
  TokenCache,
  bundleSelection,
  copiedToast,
  deleteBundleFrom,
  handedToast,
  noCliToast,
  noProjectToast,
  saveBundleIn,
  toggleSelection,
} from "./composerRules";
import { useComposerStore, type ComposerStore } from "./composerStore";
import { useTokenCounts } from "../tokens/useTokenCounts";

export interface ComposerControllerOptions {
  open: boolean;
  onClose(): void;
  /** The open workspace's folder; null while none is open. */
  workspacePath: string | null;
  /** The active product's project folder (`useProjectRootPath`), null when there is none. */
  projectRoot: string | null;
  /** The shell's shared prompt dialog. */
  prompt(options: PromptOptions): Promise<string | null>;
  store?: ComposerStore;
}

/** What the composer's buttons and ticks call. */
export interface ComposerCallbacks {
  onToggle(relpath: string): void;
  onLoadBundle(name: string): void;
  onSaveCurrent(): void;
  onDeleteBundle(name: string): void;
  onCopy(): void;
  onHandoff(): void;
  onClose(): void;
}

/** What the composer view draws and calls. */
export interface ComposerViewProps extends ComposerCallbacks {
  docs: readonly Doc[];
  selected: readonly string[];
  /** A document's token count, worked out when a row asks for it. */
  perDocTokens: Pick<ReadonlyMap<string, number>, "get">;
  stats: ComposerStats;
  deltas: ReadonlyMap<string, ContextDelta>;
  total: number;
  bundles: readonly ContextBundle[];
  activeBundle: string | null;
}

const EMPTY_COUNTS: ReadonlyMap<string, number> = new Map();
const NO_DOCS: Doc[] = [];
const NO_DELTAS: ReadonlyMap<string, ContextDelta> = new Map();
const toast = () => useToastStore.getState();
const written = ({ docs, totalTokens }: { docs: readonly Doc[]; totalTokens: number }) => ({ text: assembledText(docs), totalTokens });

function sameDeltas(a: ReadonlyMap<string, ContextDelta>, b: ReadonlyMap<string, ContextDelta>): boolean {
  if (a.size !== b.size) return false;
  for (const [relpath, delta] of b) if (a.get(relpath) !== delta) return false;
  return true;
}

/**
 * The composer's workspace-level part, held by the shell: the bundle list's read, the actions and
 * what they need. It reads no selection, so a tick does not draw the shell again.
 */
export interface ComposerActions extends ComposerCallbacks {
  open: boolean;
  workspacePath: string | null;
  store: ComposerStore;
  /** What Copy and Hand off write: set by the view on every draw. */
  assembled: { current: { docs: readonly Doc[]; totalTokens: number } };
}

export function useComposerActions(options: ComposerControllerOptions): ComposerActions {
  const { open, workspacePath, prompt } = options;
  const store = options.store ?? useComposerStore;
  const services = useServices();
  const composer = services.composer;

  // The latest options, read by actions that finish after a re-render.
  const latest = useRef(options);
  latest.current = options;

  // A new workspace clears the pick and reads its bundles; the old list shows until then,
  // and a read that fails or arrives after yet another switch changes nothing.
  // Until the read is in, the list in memory is another workspace's (or none), so a change
  // waits for it: written on top of the old list it would replace the stored bundles.
  const bundlesRead = useRef<Promise<void>>(Promise.resolve());
  useEffect(() => {
    store.getState().resetForWorkspace();
    if (workspacePath === null) return;
    let current = true;
    bundlesRead.current = composer.listBundles(workspacePath).then(
      (list) => void (current && store.getState().setBundles(list)),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [workspacePath, composer, store]);

  // While the save prompt is up, the Escape that cancels it must not close the composer too.
  const prompting = useRef(false);
  const close = useCallback(() => {
    if (!prompting.current) latest.current.onClose();
  }, []);

  // Copy and Hand off write the text out when pressed; each tick only counts it.
  const assembledRef = useRef<{ docs: readonly Doc[]; totalTokens: number }>({ docs: NO_DOCS, totalTokens: 0 });

  const writeBundles = useCallback(
    async (change: (bundles: ContextBundle[]) => ContextBundle[]): Promise<boolean> => {
      const path = latest.current.workspacePath;
      if (path !== null) await bundlesRead.current;
      const list = change(store.getState().bundles);
      store.getState().setBundles(list);
      if (path === null) return true;
      try {
        await composer.saveBundles(path, list);
        return true;
      } catch (error) {
        toast().error(errorText(error));
        return false;
      }
    },
    [composer, store],
  );

  const onToggle = useCallback(
    (relpath: string) => store.getState().setSelection(toggleSelection(store.getState().selection, relpath)),
    [store],
  );

  const onLoadBundle = useCallback(
    (name: string) => {
      const state = store.getState();
      const bundle = state.bundles.find((b) => b.name === name);
      if (!bundle) return;
      const existing = new Set(useDocsStore.getState().docs.map((d) => d.relpath));
      state.setSelection(bundleSelection(bundle, existing));
      state.setActiveBundle(name);
    },
    [store],
  );

  const onSaveCurrent = useCallback(async () => {
    prompting.current = true;
    let name: string | null;
    try {
      name = await prompt({
        title: "Save bundle",
        label: "Name this selection so you can reload it later.",
        defaultValue: store.getState().activeBundle ?? "New bundle",
        confirmLabel: "Save",
        validate: (value) => (value.trim() === "" ? "Name is required." : null),
      });
    } finally {
      prompting.current = false;
    }
    if (name === null) return;
    const trimmed = name.trim();
    if (trimmed === "") return;
    const state = store.getState();
    if (!(await writeBundles((bundles) => saveBundleIn(bundles, trimmed, state.selection)))) return;
    store.getState().setActiveBundle(trimmed);
    toast().show(`Saved bundle “${trimmed}”`);
  }, [prompt, store, writeBundles]);

  const onDeleteBundle = useCallback(
    (name: string) => {
      const state = store.getState();
      if (state.activeBundle === name) state.setActiveBundle(null);
      void writeBundles((bundles) => deleteBundleFrom(bundles, name));
    },
    [store, writeBundles],
  );

  const onCopy = useCallback(async () => {
    const { text, totalTokens } = written(assembledRef.current);
    try {
      await composer.copy(text);
    } catch (error) {
      toast().error(errorText(error));
      return;
    }
    toast().show(copiedToast(totalTokens));
    close();
  }, [composer, close]);

  const onHandoff = useCallback(async () => {
    const { text, totalTokens } = written(assembledRef.current);
    const { workspacePath: path, projectRoot: root } = latest.current;
    if (path === null) {
      toast().error("Open a workspace first.");
      return;
    }
    try {
      if (!root) {
        await composer.copy(text);
        toast().show(noProjectToast(totalTokens), "sparkles");
        close();
        return;
      }
      const sender = services.senders.find((s) => s.id === "claude-terminal");
      if (!sender || !(await sender.available())) {
        await composer.copy(text);
        toast().show(noCliToast(totalTokens), "sparkles");
        close();
        return;
      }
      // No model or permission mode: the sender takes both from the assistant settings.
      const result = await sender.send({ payload: text, workspacePath: root });
      if (result.error !== undefined) {
        toast().error(result.error);
        return;
      }
      toast().show(handedToast(totalTokens), "sparkles");
      close();
    } catch (error) {
      toast().error(errorText(error));
    }
  }, [composer, services, close]);

  const onSaveCurrentVoid = useCallback(() => void onSaveCurrent(), [onSaveCurrent]);
  const onCopyVoid = useCallback(() => void onCopy(), [onCopy]);
  const onHandoffVoid = useCallback(() => void onHandoff(), [onHandoff]);
  return useMemo(
    () => ({
      open,
      workspacePath,
      store,
      assembled: assembledRef,
      onToggle,
      onLoadBundle,
      onSaveCurrent: onSaveCurrentVoid,
      onDeleteBundle,
      onCopy: onCopyVoid,
      onHandoff: onHandoffVoid,
      onClose: close,
    }),
    [open, workspacePath, store, onToggle, onLoadBundle, onSaveCurrentVoid, onDeleteBundle, onCopyVoid, onHandoffVoid, close],
  );
}

/** What the open composer draws: the selection, its counts and statistics, and the bundles. */
export function useComposerView(actions: ComposerActions): ComposerViewProps {
  const { open, workspacePath, store } = actions;
  const composer = useServices().composer;
  const docs = useDocsStore((s) => s.docs);
  const selection = store((s) => s.selection);
  const bundles = store((s) => s.bundles);
  const activeBundle = store((s) => s.activeBundle);
  // While the composer is closed it counts nothing, so an autosave does not re-assemble a
  // selection nobody is looking at.
  // Counts made before the encoder is in are upper bounds: everything counted is worked out
  // again once it is, and the open composer starts its load.
  const counted = useTokenCounts(open);
  // Built once per list of documents, not on every tick.
  const byPath = useMemo(() => (open ? new Map(docs.map((d) => [d.relpath, d])) : new Map<string, Doc>()), [open, docs]);
  const selectedDocs = useMemo(() => {
    if (!open) return NO_DOCS;
    return selection.flatMap((p) => byPath.get(p) ?? []);
  }, [open, byPath, selection, counted]);
  const cache = useMemo(() => new TokenCache((text) => composer.countText(text)), [composer, counted]);
  // Each tick works out only the document it adds or removes; a saved edit only that document.
  const tally = useMemo(() => composer.tally((raw) => cache.tokensOf(raw)), [composer, cache]);
  const { stats, totalTokens } = useMemo(() => tally.update(selectedDocs), [tally, selectedDocs]);

  // Counted per row drawn, not for the whole workspace when the composer opens.
  const perDocTokens = useMemo<Pick<ReadonlyMap<string, number>, "get">>(() => {
    if (!open) return EMPTY_COUNTS;
    const tokens = cache;
    return {
      get(relpath) {
        const doc = byPath.get(relpath);
        return doc ? tokens.tokensOfDoc(doc) : undefined;
      },
    };
  }, [open, byPath, cache]);

  // A document's change against its newest snapshot is asked once per text: a tick asks only
  // for the document it adds, and the whole map shows once every picked one has answered.
  const [deltas, setDeltas] = useState<ReadonlyMap<string, ContextDelta>>(NO_DELTAS);
  const deltaCache = useMemo(() => new DeltaCache(), [workspacePath, counted]);
  const batch = useRef(0);
  useEffect(() => {
    const id = ++batch.current;
    if (!open || workspacePath === null) {
      setDeltas(NO_DELTAS);
      return;
    }
    deltaCache.deltasOf(selectedDocs, (d) => composer.deltaFor(workspacePath, d)).then(
      (result) => {
        // The same answers keep the same map: a tick that adds a document with no snapshot
        // draws nothing again.
        if (id === batch.current) setDeltas((shown) => (sameDeltas(shown, result) ? shown : result));
      },
      () => undefined,
    );
    return () => {
      // Closing or a newer selection overtakes this batch.
      batch.current++;
    };
  }, [open, workspacePath, selectedDocs, composer, deltaCache]);

  actions.assembled.current = { docs: selectedDocs, totalTokens };

  return {
    docs,
    selected: selection,
    perDocTokens,
    stats,
    deltas,
    total: totalTokens,
    bundles,
    activeBundle,
    onToggle: actions.onToggle,
    onLoadBundle: actions.onLoadBundle,
    onSaveCurrent: actions.onSaveCurrent,
    onDeleteBundle: actions.onDeleteBundle,
    onCopy: actions.onCopy,
    onHandoff: actions.onHandoff,
    onClose: actions.onClose,
  };
}

/** The actions and the view in one hook, for a holder that draws the composer itself. */
export function useComposerController(options: ComposerControllerOptions): ComposerViewProps {
  return useComposerView(useComposerActions(options));
}
