// In-memory stores several views share; nothing here is saved.
import { create } from "zustand";

export type ReleaseScope = "all" | "unassigned" | string;

export interface ReleaseScopeState {
  byWorkspace: Record<string, ReleaseScope>;
  setScope(workspacePath: string, scope: ReleaseScope): void;
  reset(workspacePath: string): void;
}

/** A workspace without an entry shows every document. */
export function releaseScopeOf(state: Pick<ReleaseScopeState, "byWorkspace">, workspacePath: string): ReleaseScope {
  return Object.prototype.hasOwnProperty.call(state.byWorkspace, workspacePath) ? state.byWorkspace[workspacePath] : "all";
}

export const createReleaseScopeStore = () =>
  create<ReleaseScopeState>()((set, get) => ({
    byWorkspace: {},
    setScope: (path, scope) => set({ byWorkspace: { ...get().byWorkspace, [path]: scope } }),
    reset: (path) => set({ byWorkspace: { ...get().byWorkspace, [path]: "all" } }),
  }));

export interface IdeaCaptureState {
  /** null: closed; "new": a new idea; else the id of the idea shown. */
  target: "new" | string | null;
  openNew(): void;
  openIdea(id: string): void;
  close(): void;
}

export const createIdeaCaptureStore = () =>
  create<IdeaCaptureState>()((set) => ({
    target: null,
    openNew: () => set({ target: "new" }),
    openIdea: (id) => set({ target: id }),
    close: () => set({ target: null }),
  }));

export type PendingCreateKind = "task" | "bug" | "feature" | "note";

export interface PendingCreateState {
  pending: PendingCreateKind | null;
  request(kind: PendingCreateKind): void;
  /** One-shot: true (and cleared) only when the pending request is of this kind. */
  take(kind: PendingCreateKind): boolean;
}

export const createPendingCreateStore = () =>
  create<PendingCreateState>()((set, get) => ({
    pending: null,
    request: (kind) => set({ pending: kind }),
    take: (kind) => {
      if (get().pending !== kind) return false;
      set({ pending: null });
      return true;
    },
  }));

export interface HelpState {
  open: boolean;
  slug: string | null;
  /** Without a slug the viewer starts at its first document. */
  show(slug?: string): void;
  hide(): void;
  goto(slug: string): void;
}

export const createHelpStore = () =>
  create<HelpState>()((set) => ({
    open: false,
    slug: null,
    show: (slug) => set({ open: true, slug: slug ?? null }),
    hide: () => set({ open: false }),
    goto: (slug) => set({ slug }),
  }));

export interface ToastMessage {
  message: string;
  icon: string;
}

export interface ToastState {
  toast: ToastMessage | null;
  /** Replaces the toast; the icon defaults to `check`. */
  show(message: string, icon?: string): void;
  /** Replaces the toast with a failure (icon `history`). */
  error(message: string): void;
  clear(): void;
}

export const createToastStore = () =>
  create<ToastState>()((set) => ({
    toast: null,
    show: (message, icon) => set({ toast: { message, icon: icon ?? "check" } }),
    error: (message) => set({ toast: { message, icon: "history" } }),
    clear: () => set({ toast: null }),
  }));

export type ReleaseScopeStore = ReturnType<typeof createReleaseScopeStore>;
export type IdeaCaptureStore = ReturnType<typeof createIdeaCaptureStore>;
export type PendingCreateStore = ReturnType<typeof createPendingCreateStore>;
export type HelpStore = ReturnType<typeof createHelpStore>;
export type ToastStore = ReturnType<typeof createToastStore>;
