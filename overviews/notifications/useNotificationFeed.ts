// The active product's notification feed with the read marks applied.
import { useMemo } from "react";
import type { Release, Task } from "../../planning";
import { releasesOfProduct, tasksOfProduct, todayDate } from "../../planning";
import { useActiveProductStore, useIdeasStore, useReleasesStore, useTasksStore, useWorkspaceStore } from "../../ui/stores";
import { ideasOfProduct, type Idea } from "../ideas/ideas";
import { buildNotifications, type NotificationItem } from "./notifications";
import { useNotificationStore } from "./stores";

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
  const tasks = useTasksStore((s) => s.items) as unknown as Task[];
  const ideas = useIdeasStore((s) => s.items) as unknown as Idea[];
  const releases = useReleasesStore((s) => s.items) as unknown as Release[];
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
