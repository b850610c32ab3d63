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

export interface HeldToast extends ToastMessage {
  id: number;
  /** When it leaves the screen (ms since the epoch). */
  until: number;
}

/** How long a toast stays after it was last set. */
export const TOAST_MS = 2600;

export interface ToastState {
  toast: ToastMessage | null;
  /** Failures that a later toast replaced before their time was up; shown above the toast. */
  held: HeldToast[];
  /** Replaces the toast; the icon defaults to `check`. */
  show(message: string, icon?: string): void;
  /** Replaces the toast with a failure (icon `history`). */
  error(message: string): void;
  clear(): void;
  /** Drops the held toasts whose time is up. */
  expireHeld(now?: number): void;
}

let heldIds = 0;

export const createToastStore = () =>
  create<ToastState>()((set) => {
    // A failure replaced early would be lost before anyone read it (two unreadable files at
    // once, a specific error followed by the run's summary): it stays for the rest of its time.
    let current: { failure: boolean; at: number } | null = null;
    const replace = (next: ToastMessage, failure: boolean) =>
      set((s) => {
        const now = Date.now();
        const prev = s.toast;
        const keep =
          prev !== null && current !== null && current.failure && prev.message !== next.message &&
          now - current.at < TOAST_MS && !s.held.some((h) => h.message === prev.message);
        const held = s.held.filter((h) => h.message !== next.message);
        const until = now + TOAST_MS;
        current = { failure, at: now };
        return { toast: next, held: keep && prev ? [...held, { ...prev, id: ++heldIds, until }] : held };
      });
    return {
      toast: null,
      held: [],
      show: (message, icon) => replace({ message, icon: icon ?? "check" }, false),
      error: (message) => replace({ message, icon: "history" }, true),
      clear: () => {
        current = null;
        set({ toast: null });
      },
      expireHeld: (now = Date.now()) =>
        set((s) => (s.held.some((h) => h.until <= now) ? { held: s.held.filter((h) => h.until > now) } : s)),
    };
  });

export type ReleaseScopeStore = ReturnType<typeof createReleaseScopeStore>;
export type IdeaCaptureStore = ReturnType<typeof createIdeaCaptureStore>;
export type PendingCreateStore = ReturnType<typeof createPendingCreateStore>;
export type HelpStore = ReturnType<typeof createHelpStore>;
export type ToastStore = ReturnType<typeof createToastStore>;
