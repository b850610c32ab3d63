// The active product's notification feed with the read marks applied.
import { useMemo } from "react";
import { tasksOfProduct, todayDate, releasesOfProduct, useReleasesStore, useTasksStore } from "../../planning";
import { useActiveProductStore, useWorkspaceStore } from "../../ui/stores";
import { buildNotifications, type NotificationItem } from "./notifications";
import { useNotificationStore } from "./stores";
import { ideasOfProduct } from "../ideas/ideas";
import { useIdeasStore } from "../stores";

export interface NotificationFeed {
  items: NotificationItem[];
  unread: number;
}

/** The product id that is active in the open workspace, or null. */
export function useActiveProductId(): string | null {
  const path = useWorkspaceStore((s) => s.workspace?.path ?? null);
  return useActiveProductStore((s) => (path === null ? null : s.activeId(path)));
}

export function useNotificationFeed(): NotificationFeed {
  const productId = useActiveProductId();
  const tasks = useTasksStore((s) => s.items);
  const ideas = useIdeasStore((s) => s.items);
  const releases = useReleasesStore((s) => s.items);
  const read = useNotificationStore((s) => s.read);
  const events = useNotificationStore((s) => s.events);
  // "Today" is read on every render, so due items move at the first render after midnight.
  const today = todayDate();
  return useMemo(() => {
    if (!productId) return { items: [], unread: 0 };
    const built = buildNotifications(
      {
        tasks: tasksOfProduct(tasks, productId),
        inbox: ideasOfProduct(ideas, productId),
        releases: releasesOfProduct(releases, productId),
        today,
      },
      (kind) => events[kind] !== false,
    );
    const readSet = new Set(read);
    const items = built.map((n) => ({ ...n, read: readSet.has(n.id) }));
    return { items, unread: items.filter((n) => !n.read).length };
  }, [productId, tasks, ideas, releases, read, events, today]);
}
