// The read-only summary page of the active product: tiles, the milestone roadmap, urgent tasks,
// open features, documents per type and the latest activity. Everything here only navigates.
import { useMemo, type ReactNode } from "react";
import type { DocType } from "../../documents";
import { docTypeLabels, useDocsStore } from "../../documents";
import {
  featureStageLabels,
  indexById,
  releaseStatusLabels,
  useFeaturesStore,
  useProductsStore,
  useReleasesStore,
  useTasksStore,
} from "../../planning";
import { DocTypeSwatch } from "../../ui/shell/icons";
import type { NotificationRef } from "../notifications/notifications";
import { useNotificationFeed } from "../notifications/useNotificationFeed";
import { ReleaseRoad } from "../portfolio/ReleaseRoad";
import { countNoun, featureStageColors, featureStagePillStyles, lookup, percentOf, priorityColors, tintBackground } from "../portfolio/tables";
import { dashboardFigures, featureTaskCounts, taskReleaseCode } from "./dashboardFigures";
import { StatTileButton } from "./StatTileButton";
import "../portfolio/overviews.css";
import { useIdeasStore } from "../stores";

export interface OverviewDashboardProps {
  projectName: string;
  productId: string | null | undefined;
  onOpenDocs?: () => void;
  onOpenType: (type: DocType) => void;
  onOpenTool: (tool: string) => void;
  onOpenRelease?: (releaseId: string) => void;
  onOpenNotifications?: () => void;
  onOpenRef?: (ref: NotificationRef) => void;
}

export const activityKindLabels: Readonly<Record<string, string>> = {
  "task-overdue": "Overdue",
  "task-due": "Due",
  inbox: "Inbox",
  release: "Release",
};

const TASK_ROWS = 6;
const FEATURE_ROWS = 4;
const ACTIVITY_ROWS = 5;

function Card({ title, count, action, className = "dash-card", children }: { title: string; count?: string | number; action?: ReactNode; className?: string; children: ReactNode }) {
  return (
    <section className={className}>
      <div className="dash-card-head">
        <h3>{title}</h3>
        {count !== undefined && <span className="dash-card-count">{count}</span>}
        {action}
      </div>
      {children}
    </section>
  );
}

const Empty = ({ text }: { text: string }) => <div className="dash-empty">{text}</div>;

export function OverviewDashboard(props: OverviewDashboardProps) {
  const { onOpenTool } = props;
  const docs = useDocsStore((s) => s.docs);
  const ideas = useIdeasStore((s) => s.items);
  const tasks = useTasksStore((s) => s.items);
  const releases = useReleasesStore((s) => s.items);
  const features = useFeaturesStore((s) => s.items);
  const products = useProductsStore((s) => s.items);
  // Until the planning files are read, an empty card would say "nothing" about data that exists.
  const releasesLoaded = useReleasesStore((s) => s.loaded);
  const tasksLoaded = useTasksStore((s) => s.loaded);
  const featuresLoaded = useFeaturesStore((s) => s.loaded);
  const planningLoaded = releasesLoaded && tasksLoaded && featuresLoaded;
  const feed = useNotificationFeed();
  const f = useMemo(
    () => dashboardFigures({ productId: props.productId, docs, ideas, tasks, releases, features, products }),
    [props.productId, docs, ideas, tasks, releases, features, products],
  );
  const featuresById = useMemo(() => indexById(features), [features]);
  const noProduct = "No product selected.";
  const active = f.activeRelease;

  const openRelease = (id: string) => (props.onOpenRelease ? props.onOpenRelease(id) : onOpenTool("releases"));
  const openRef = (ref: NotificationRef | undefined) => (ref && props.onOpenRef ? props.onOpenRef(ref) : onOpenTool("inbox"));

  let summary: string | null = null;
  if (f.selected) {
    summary = active
      ? `v${active.version} in progress · ${countNoun(f.openTasks.length, "open task")} · ${countNoun(f.featuresInProgress, "feature")} in progress`
      : [countNoun(f.openTasks.length, "open task"), countNoun(f.productFeatures.length, "feature"), countNoun(f.productReleases.length, "release")].join(" · ");
  }
  const milestoneHint = active
    ? `${f.activeProgress?.percent ?? 0}% · ${active.name?.trim() ? active.name : lookup(releaseStatusLabels, active.status, "created")}`
    : "none planned";
  const shownActivity = feed.items.slice(0, ACTIVITY_ROWS);

  return (
    <div className="tool-view">
      <div className="dash dash-scroll">
        <div className="dash-inner">
          <div className="dash-head">
            <div>
              <div className="tool-eyebrow">Workspace</div>
              <h1 className="dash-title">{props.projectName}</h1>
              {summary !== null && <div className="dash-summary">{summary}</div>}
            </div>
          </div>

          <div className="dash-stats">
            <StatTileButton
              label="Active milestone"
              icon="rocket"
              tint="var(--sage-500)"
              value={active ? `v${active.version}` : "—"}
              hint={milestoneHint}
              onClick={() => (active ? openRelease(active.id) : onOpenTool("releases"))}
            />
            <StatTileButton
              label="Open tasks"
              icon="square-check"
              tint="var(--butter-600)"
              value={f.openTasks.length}
              hint={f.highOpen ? `${f.highOpen} high priority` : "none high"}
              onClick={() => onOpenTool("tasks")}
            />
            <StatTileButton
              label="Features in progress"
              icon="columns"
              tint="var(--sky-600)"
              value={f.featuresInProgress}
              hint={`${f.featuresShipped} shipped`}
              onClick={() => onOpenTool("features")}
            />
            <StatTileButton
              label="Documents"
              icon="file-text"
              tint="var(--t-arch)"
              value={f.productDocs.length}
              hint={f.drafts ? countNoun(f.drafts, "draft") : "all published"}
              onClick={props.onOpenDocs}
            />
            <StatTileButton
              label="Inbox to triage"
              icon="inbox"
              tint="var(--coral-500)"
              value={f.openIdeas.length}
              hint={f.ideaKindIdeas ? countNoun(f.ideaKindIdeas, "idea") : "clear"}
              onClick={() => onOpenTool("inbox")}
            />
          </div>

          <Card
            title="Milestone roadmap"
            className="dash-card dash-roadmap-card"
            action={
              <button type="button" className="link-btn" onClick={() => onOpenTool("releases")}>
                View all{f.shippedReleases ? ` · ${f.shippedReleases} shipped` : ""}
              </button>
            }
          >
            {f.roadmap.length === 0 ? (
              <Empty text={f.selected ? (planningLoaded ? "No releases yet — plan your roadmap in Releases." : "Loading…") : noProduct} />
            ) : (
              <ReleaseRoad releases={f.roadmap} features={features} tasks={tasks} onOpen={(r) => openRelease(r.id)} />
            )}
          </Card>

          <div className="dash-grid-2">
            <Card title="Open tasks" count={f.openTasks.length}>
              {f.openTasks.length === 0 ? (
                <Empty text={f.selected ? (planningLoaded ? "No open tasks." : "Loading…") : noProduct} />
              ) : (
                <>
                  {f.openTasks.slice(0, TASK_ROWS).map((t) => (
                    <button key={t.id} type="button" className="dtask-row" onClick={() => onOpenTool("tasks")}>
                      <span className="dtask-box" />
                      <span className="dtask-title">{t.title}</span>
                      <span className="dtask-code">{taskReleaseCode(t, featuresById, releases)}</span>
                      <span className="dot" style={{ background: lookup(priorityColors, t.priority, "med") }} />
                    </button>
                  ))}
                  {f.openTasks.length > TASK_ROWS && <div className="dash-more">+{f.openTasks.length - TASK_ROWS} more</div>}
                </>
              )}
            </Card>
            <Card title="Features" count={active ? `v${active.version}${active.name?.trim() ? ` · ${active.name}` : ""}` : "all"}>
              {f.featureList.length === 0 ? (
                <Empty text={f.selected ? (planningLoaded ? "No features in progress." : "Loading…") : noProduct} />
              ) : (
                f.featureList.slice(0, FEATURE_ROWS).map((feature) => {
                  const counts = featureTaskCounts(feature, tasks);
                  return (
                    <button key={feature.id} type="button" className="dfeat" onClick={() => onOpenTool("features")}>
                      <span className="dfeat-top">
                        <span className="dot" style={{ background: lookup(featureStageColors, feature.stage, "idea") }} />
                        <span className="dfeat-title">{feature.title}</span>
                        <span className="d-pill" style={lookup(featureStagePillStyles, feature.stage, "idea")}>
                          {lookup(featureStageLabels, feature.stage, "idea")}
                        </span>
                        <span className="dfeat-counts">
                          {counts.done}/{counts.total}
                        </span>
                      </span>
                      <span className="dfeat-bar">
                        <span style={{ width: `${percentOf(counts.done, counts.total)}%` }} />
                      </span>
                    </button>
                  );
                })
              )}
            </Card>
          </div>

          <div className="dash-grid-2">
            <Card title="Documentation" count={countNoun(f.productDocs.length, "doc")}>
              {f.docGroups.length === 0 ? (
                <Empty text="No documents yet." />
              ) : (
                f.docGroups.map((g) => (
                  <button key={g.type} type="button" className="ddoc-row" onClick={() => props.onOpenType(g.type)}>
                    <DocTypeSwatch type={g.type} size={12} />
                    <span className="ddoc-label">{docTypeLabels[g.type]}</span>
                    <span className="ddoc-bar">
                      <span style={{ width: `${percentOf(g.docs.length, f.largestGroup)}%`, background: `var(--t-${g.type})` }} />
                    </span>
                    <span className="ddoc-count">{g.docs.length}</span>
                  </button>
                ))
              )}
            </Card>
            <Card
              title="Recent activity"
              action={
                <button type="button" className="link-btn" onClick={() => (props.onOpenNotifications ? props.onOpenNotifications() : onOpenTool("inbox"))}>
                  View all{feed.unread ? ` · ${feed.unread} new` : ""}
                </button>
              }
            >
              {shownActivity.length === 0 ? (
                <Empty text={f.selected ? "Nothing new — you’re all caught up." : noProduct} />
              ) : (
                shownActivity.map((n, i) => (
                  <button key={n.id} type="button" className="dact-row" data-unread={n.read ? undefined : ""} onClick={() => openRef(n.ref)}>
                    <span className="dact-spine">
                      <span className="dact-node" style={{ background: n.tint }} />
                      {i < shownActivity.length - 1 && <span className="dact-line" />}
                    </span>
                    <span className="dact-body">
                      <span className="dact-meta">
                        <span className="dact-when">{n.when === "today" ? "Today" : "Earlier"}</span>
                        <span className="dact-kind" style={{ background: tintBackground(n.tint), color: n.tint }}>
                          {activityKindLabels[n.kind]}
                        </span>
                      </span>
                      <span className="dact-sum">{n.text}</span>
                    </span>
                  </button>
                ))
              )}
            </Card>
          </div>
        </div>
      </div>
    </div>
  );
}
