// The Today page: the active release with its ring, a preview of the notifications, and the
// product's tasks falling due, each with a one-click check.
import type { DueBucket, Task } from "../../planning";
import { dueBucketLabels, dueBuckets } from "../../planning";
import { Icon } from "../../ui/shell/icons";
import type { NotificationRef } from "../notifications/notifications";
import { useNotificationFeed } from "../notifications/useNotificationFeed";
import { lookup, priorityColors } from "../portfolio/tables";
import { todayDueText, useDueLabel } from "./dueText";
import { ProgressRing } from "./ProgressRing";
import { useReleaseSummary } from "./releaseSummary";
import "../portfolio/overviews.css";

export interface TodayViewProps {
  onOpenRelease: (releaseId: string) => void;
  onOpenTasks: () => void;
  onOpenTask: (taskId: string) => void;
  onToggleTask: (taskId: string) => void;
  onOpenNotifications: () => void;
  onOpenRef: (ref: NotificationRef) => void;
}

const bucketColors: Record<DueBucket, string> = {
  overdue: "var(--coral-500)",
  today: "var(--butter-500)",
  week: "var(--accent)",
};
const NOTIFICATION_PREVIEW = 4;

function TaskRow({ task, dueText, onToggle, onOpen }: { task: Task; dueText: string; onToggle: () => void; onOpen: () => void }) {
  return (
    <div className="today-task">
      <button type="button" className="today-check" aria-label={`Mark “${task.title}” done`} onClick={onToggle}>
        <span className="today-check-box" />
      </button>
      <button type="button" className="today-task-main" onClick={onOpen}>
        <span className="dot" style={{ background: lookup(priorityColors, task.priority, "med") }} />
        <span className="today-task-title">{task.title}</span>
        {dueText && <span className="today-task-due">{dueText}</span>}
      </button>
    </div>
  );
}

export function TodayView(props: TodayViewProps) {
  const { release, summary, byDue, today } = useReleaseSummary();
  const feed = useNotificationFeed();
  const label = useDueLabel();
  const title = new Date().toLocaleDateString("en-US", { weekday: "long", month: "long", day: "numeric" });

  return (
    <div className="tool-view">
      <div className="tool-scroll">
        <div className="tool-inner wide">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Today</div>
              <h1 className="tool-title">{title}</h1>
            </div>
          </div>

          <div className="today-grid">
            <section className="today-card today-release">
              {release && summary ? (
                <>
                  <div className="today-card-head">
                    <h3>Active release</h3>
                    <button type="button" className="link-btn" onClick={() => props.onOpenRelease(release.id)}>
                      Open release
                    </button>
                  </div>
                  <div className="today-release-body">
                    <ProgressRing percent={summary.percent} />
                    <div>
                      <div className="today-release-name">
                        v{release.version}
                        {release.name?.trim() ? ` · ${release.name}` : ""}
                      </div>
                      <div className="today-release-counts">
                        <span data-tip="Features shipped / total">
                          <Icon name="columns" size={13} />
                          {summary.featuresShipped}/{summary.featureCount} features
                        </span>
                        <span data-tip="Tasks done / total">
                          <Icon name="square-check" size={13} />
                          {summary.tasksDone}/{summary.taskCount} tasks
                        </span>
                      </div>
                    </div>
                  </div>
                </>
              ) : (
                <div className="today-empty">
                  <Icon name="rocket" size={20} />
                  <p>No active release. Plan your next version in Releases.</p>
                </div>
              )}
            </section>

            <section className="today-card today-notif">
              <div className="today-card-head">
                <h3>Notifications{feed.unread > 0 ? ` · ${feed.unread}` : ""}</h3>
                <button type="button" className="link-btn" onClick={props.onOpenNotifications}>
                  View all
                </button>
              </div>
              {feed.items.length === 0 ? (
                <p className="today-empty">You're all caught up.</p>
              ) : (
                feed.items.slice(0, NOTIFICATION_PREVIEW).map((n) => (
                  <button
                    key={n.id}
                    type="button"
                    className={`today-notif-row${n.read ? "" : " unread"}`}
                    // Opening from this preview leaves the item unread; only the Activity page marks it.
                    onClick={() => n.ref && props.onOpenRef(n.ref)}
                  >
                    <span style={{ color: n.tint }}>
                      <Icon name={n.icon} size={14} />
                    </span>
                    <span>{n.text}</span>
                  </button>
                ))
              )}
            </section>
          </div>

          <div className="today-buckets">
            {dueBuckets.map((bucket) => (
              <section key={bucket} className="today-card today-bucket" data-bucket={bucket}>
                <div className="today-card-head">
                  <span className="dot" style={{ background: bucketColors[bucket] }} />
                  <h3>{dueBucketLabels[bucket]}</h3>
                  <span className="today-count">{byDue[bucket].length}</span>
                </div>
                {byDue[bucket].length === 0 ? (
                  <p className="today-empty">Nothing here.</p>
                ) : (
                  byDue[bucket].map((task) => (
                    <TaskRow
                      key={task.id}
                      task={task}
                      dueText={todayDueText(task.due, today, (due) => label(due))}
                      onToggle={() => props.onToggleTask(task.id)}
                      onOpen={() => props.onOpenTask(task.id)}
                    />
                  ))
                )}
              </section>
            ))}
          </div>

          <button type="button" className="link-btn today-all" onClick={props.onOpenTasks}>
            Open all tasks →
          </button>
        </div>
      </div>
    </div>
  );
}
