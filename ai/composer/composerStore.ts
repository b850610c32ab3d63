// The composer's selection and bundle list of this window. It sits outside the controller so
// the document rename and move flows can rewrite the paths it holds while the composer is closed.
import { create } from "zustand";
import type { DocReferencePorts } from "../../documents";
import type { ContextBundle } from "../ports";
import { asBundles } from "./composerRules";

export interface ComposerSelectionState {
  /** Relpaths in tick order, no duplicates; may name documents that are gone. */
  selection: string[];
  bundles: ContextBundle[];
  activeBundle: string | null;
  setSelection(paths: string[]): void;
  setBundles(bundles: ContextBundle[]): void;
  setActiveBundle(name: string | null): void;
  /** A newly opened workspace starts with nothing picked and no bundle marked. */
  resetForWorkspace(): void;
}

export const createComposerStore = () =>
  create<ComposerSelectionState>()((set) => ({
    selection: [],
    bundles: [],
    activeBundle: null,
    setSelection: (selection) => set({ selection }),
    setBundles: (bundles) => set({ bundles }),
    setActiveBundle: (activeBundle) => set({ activeBundle }),
    resetForWorkspace: () => set({ selection: [], activeBundle: null }),
  }));

export type ComposerStore = ReturnType<typeof createComposerStore>;

/** The window's one composer selection. */
export const useComposerStore: ComposerStore = createComposerStore();

export type ComposerReferencePorts = Pick<DocReferencePorts, "bundles" | "setBundles" | "saveBundles" | "selection" | "setSelection">;

/**
 * The bundle and selection half of the rename flow's reference ports. The flow sets the
 * lists first and then writes the bundle file through `saveBundles`.
 */
export function composerReferencePorts(
  saveBundles: (workspacePath: string, bundles: ContextBundle[]) => Promise<void>,
  store: ComposerStore = useComposerStore,
): ComposerReferencePorts {
  return {
    bundles: () => store.getState().bundles.map((b) => ({ name: b.name, filePaths: b.filePaths })),
    setBundles: (records) => store.getState().setBundles(asBundles(records)),
    saveBundles: (workspacePath, records) => saveBundles(workspacePath, asBundles(records)),
    selection: () => store.getState().selection,
    setSelection: (paths) => store.getState().setSelection(paths),
  };
}
