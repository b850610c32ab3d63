// The notification feed is derived from the planning lists on every render; only the user's
// side of it (what was read, which kinds are on) is stored.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import type { Release, Task } from "../../planning";
import { dueBucket } from "../../planning";
import { persistedOptions } from "../../ui/stores/persist";
import type { SettingsStorage } from "../../ui/stores/settingsStorage";
import type { Idea } from "../ideas/ideas";

export type NotificationKind = "task-overdue" | "task-due" | "inbox" | "release";
export const notificationKinds: readonly NotificationKind[] = ["task-overdue", "task-due", "inbox", "release"];

export interface NotificationRef {
  tool: string;
  id?: string;
}

export interface NotificationItem {
  id: string;
  kind: NotificationKind;
  icon: string;
  tint: string;
  when: "today" | "earlier";
  text: string;
  ref?: NotificationRef;
  read: boolean;
}

export type BuiltNotification = Omit<NotificationItem, "read">;

const looks: Record<NotificationKind, { icon: string; tint: string; when: "today" | "earlier"; prefix: string; tool: string }> = {
  "task-overdue": { icon: "square-check", tint: "var(--coral-500)", when: "today", prefix: "Overdue · ", tool: "tasks" },
  "task-due": { icon: "square-check", tint: "var(--butter-500)", when: "today", prefix: "Due today · ", tool: "tasks" },
  inbox: { icon: "sparkles", tint: "var(--accent)", when: "earlier", prefix: "To triage · ", tool: "inbox" },
  release: { icon: "rocket", tint: "var(--sage-500)", when: "earlier", prefix: "Shipped · ", tool: "releases" },
};

function item(kind: NotificationKind, id: string, label: string): BuiltNotification {
  const look = looks[kind];
  return {
    id: `${kind}:${id}`,
    kind,
    icon: look.icon,
    tint: look.tint,
    when: look.when,
    text: look.prefix + label,
    ref: { tool: look.tool, id },
  };
}

/** "1.2.0 · Spring" with a name, else "v1.2.0". */
export function releaseLabel(release: Pick<Release, "version" | "name">): string {
  return release.name?.trim() ? `${release.version} · ${release.name}` : `v${release.version}`;
}

export interface NotificationInputs {
  tasks: readonly Task[];
  inbox: readonly Idea[];
  releases: readonly Release[];
  today: string;
}

/** The feed in kind order, each kind in its collection's order; a switched-off kind gives nothing. */
export function buildNotifications(inputs: NotificationInputs, isOn: (kind: NotificationKind) => boolean): BuiltNotification[] {
  const out: BuiltNotification[] = [];
  if (isOn("task-overdue")) {
    for (const t of inputs.tasks) if (dueBucket(t, inputs.today) === "overdue") out.push(item("task-overdue", t.id, t.title));
  }
  if (isOn("task-due")) {
    for (const t of inputs.tasks) if (dueBucket(t, inputs.today) === "today") out.push(item("task-due", t.id, t.title));
  }
  if (isOn("inbox")) {
    for (const idea of inputs.inbox) if (idea.archived !== true) out.push(item("inbox", idea.id, idea.title));
  }
  if (isOn("release")) {
    for (const r of inputs.releases) if (r.status === "published") out.push(item("release", r.id, releaseLabel(r)));
  }
  return out;
}

export interface Delivery {
  inApp: boolean;
  desktop: boolean;
  dailyDigest: boolean;
}
export type DeliveryKey = keyof Delivery;
export type EventSwitches = Record<NotificationKind, boolean>;

export const NOTIFICATIONS_STORE_NAME = "vantrel-notifications";
export const defaultDelivery: Delivery = { inApp: true, desktop: false, dailyDigest: false };
export const defaultEvents: EventSwitches = { "task-overdue": true, "task-due": true, inbox: true, release: true };

export interface NotificationData {
  read: string[];
  delivery: Delivery;
  events: EventSwitches;
}

export interface NotificationState extends NotificationData {
  markRead(id: string): void;
  markAllRead(ids: readonly string[]): void;
  setDelivery(key: DeliveryKey, on: boolean): void;
  setEvent(kind: NotificationKind, on: boolean): void;
}

/** The old list followed by the new ids, each once, in first-seen order. */
export function withRead(read: readonly string[], ids: readonly string[]): string[] {
  return [...new Set([...read, ...ids])];
}

// Switches are merged key by key over the defaults, so a stored value with only some keys
// (or from before a kind existed) leaves the others at their default; non-booleans are ignored.
function mergeSwitches<T extends object>(defaults: T, stored: unknown): T {
  const out = { ...defaults };
  if (typeof stored !== "object" || stored === null) return out;
  for (const key of Object.keys(defaults) as (keyof T)[]) {
    const value = (stored as Record<keyof T, unknown>)[key];
    if (typeof value === "boolean") out[key] = value as T[keyof T];
  }
  return out;
}

export function loadNotificationState(stored: Partial<NotificationData>, current: NotificationState): NotificationState {
  return {
    ...current,
    read: Array.isArray(stored.read) ? stored.read.filter((id): id is string => typeof id === "string") : current.read,
    delivery: mergeSwitches(defaultDelivery, stored.delivery),
    events: mergeSwitches(defaultEvents, stored.events),
  };
}

export function createNotificationStore(storage: SettingsStorage) {
  return create<NotificationState>()(
    persist(
      (set, get) => ({
        read: [],
        delivery: { ...defaultDelivery },
        events: { ...defaultEvents },
        markRead: (id) => {
          if (!get().read.includes(id)) set({ read: [...get().read, id] });
        },
        markAllRead: (ids) => set({ read: withRead(get().read, ids) }),
        setDelivery: (key, on) => set({ delivery: { ...get().delivery, [key]: on } }),
        setEvent: (kind, on) => set({ events: { ...get().events, [kind]: on } }),
      }),
      persistedOptions<NotificationState>({
        name: NOTIFICATIONS_STORE_NAME,
        storage,
        fields: ["read", "delivery", "events"],
        load: loadNotificationState,
      }),
    ),
  );
}

export type NotificationStore = ReturnType<typeof createNotificationStore>;

/** The settings section's layout of the event switches. */
export const notificationEventGroups: ReadonlyArray<{ title: string; events: ReadonlyArray<{ kind: NotificationKind; label: string }> }> = [
  {
    title: "Tasks & deadlines",
    events: [
      { kind: "task-overdue", label: "A task is overdue" },
      { kind: "task-due", label: "A task is due today" },
    ],
  },
  { title: "Releases & features", events: [{ kind: "release", label: "A release ships" }] },
  { title: "Capture", events: [{ kind: "inbox", label: "Something lands in the inbox" }] },
];
