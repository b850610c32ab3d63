// Per-window instances the app root and the workspace shell share: the document flows (live
// reload, saves, autosave) over this window's `services.docs`, and the focus store.
import { carryEditorState, createDocsShell, useDocsStore, useTrashStore, type DocsShell } from "../../../documents";
import type { Services } from "../../stores/services";
import { useToastStore, useWorkspaceStore } from "../../stores";

const shells = new WeakMap<Services, DocsShell>();

/** The one document-flow instance of a `services` object (one per window). */
export function docsShellFor(services: Services): DocsShell {
  let shell = shells.get(services);
  if (!shell) {
    shell = createDocsShell({
      docs: services.docs,
      docsStore: useDocsStore,
      trashStore: useTrashStore,
      toast: {
        show: (message, icon) => useToastStore.getState().show(message, icon),
        error: (message) => useToastStore.getState().error(message),
      },
      workspacePath: () => useWorkspaceStore.getState().workspace?.path ?? null,
      followed: carryEditorState,
    });
    shells.set(services, shell);
  }
  return shell;
}

// The window's focus store is the planning folder's own.
export { activeContextStore } from "../../../planning";
