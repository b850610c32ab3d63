// One row of the Activity page.
import { Icon } from "../../ui/shell/icons";
import { tintBackground } from "../portfolio/tables";
import type { NotificationItem } from "./notifications";

export function NotificationRow({ n, onOpen }: { n: NotificationItem; onOpen: (n: NotificationItem) => void }) {
  return (
    <button type="button" className={`notif-row${n.read ? "" : " unread"}`} onClick={() => onOpen(n)}>
      <span className="notif-ic" style={{ background: tintBackground(n.tint), color: n.tint }}>
        <Icon name={n.icon} size={15} />
      </span>
      <span className="notif-text">{n.text}</span>
      {!n.read && <span className="notif-unread-dot" aria-label="Unread" role="img" />}
    </button>
  );
}
