// The Activity page: the active product's notification feed, grouped into Today and Earlier.
import { useState } from "react";
import { Icon } from "../../ui/shell/icons";
import type { NotificationItem, NotificationRef } from "./notifications";
import { NotificationRow } from "./NotificationRow";
import { useNotificationStore } from "./stores";
import { useNotificationFeed } from "./useNotificationFeed";
import "../portfolio/overviews.css";

export interface NotificationsViewProps {
  onOpenRef: (ref: NotificationRef) => void;
  onOpenSettings: () => void;
}

type Filter = "all" | "unread" | "mentions";
const emptyTexts: Record<Filter, string> = {
  all: "Nothing to show right now.",
  unread: "You're all caught up.",
  mentions: "No mentions yet.",
};

export function NotificationsView({ onOpenRef, onOpenSettings }: NotificationsViewProps) {
  const { items, unread } = useNotificationFeed();
  const [filter, setFilter] = useState<Filter>("all");
  // Nothing in the system mentions the user yet, so that filter is always empty.
  const shown = filter === "all" ? items : filter === "unread" ? items.filter((n) => !n.read) : [];

  const open = (n: NotificationItem) => {
    useNotificationStore.getState().markRead(n.id);
    if (n.ref) onOpenRef(n.ref);
  };
  const groups: Array<[string, NotificationItem[]]> = [
    ["Today", shown.filter((n) => n.when === "today")],
    ["Earlier", shown.filter((n) => n.when === "earlier")],
  ];
  const filters: Array<[Filter, string]> = [
    ["all", "All"],
    ["unread", unread > 0 ? `Unread · ${unread}` : "Unread"],
    ["mentions", "Mentions"],
  ];

  return (
    <div className="tool-view">
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Activity</div>
              <h1 className="tool-title">Notifications</h1>
              <p className="tool-sub">What needs your attention across tasks, releases, and capture.</p>
            </div>
            <div className="tool-head-actions">
              <button
                type="button"
                className="btn btn-outline"
                disabled={unread === 0}
                onClick={() => useNotificationStore.getState().markAllRead(items.map((n) => n.id))}
              >
                <Icon name="check" size={14} />
                Mark all read
              </button>
              <button type="button" className="icon-btn" data-tip="Notification settings" aria-label="Notification settings" onClick={onOpenSettings}>
                <Icon name="settings" size={15} />
              </button>
            </div>
          </div>
          <div className="segset grouped" role="group">
            {filters.map(([id, label]) => (
              <button key={id} type="button" className={filter === id ? "on" : undefined} aria-pressed={filter === id} onClick={() => setFilter(id)}>
                {label}
              </button>
            ))}
          </div>
          {shown.length === 0 ? (
            <div className="tool-empty">
              <Icon name="bell" size={28} />
              <p>{emptyTexts[filter]}</p>
            </div>
          ) : (
            groups
              .filter(([, list]) => list.length > 0)
              .map(([title, list]) => (
                <section key={title} className="notif-group">
                  <h3 className="notif-group-head">{title}</h3>
                  {list.map((n) => (
                    <NotificationRow key={n.id} n={n} onOpen={open} />
                  ))}
                </section>
              ))
          )}
        </div>
      </div>
    </div>
  );
}
