// The route table: which view the shell shows for a route other than the documents layout.
// The planning and design views show `NoProductView` while no product is active.
import { Suspense, type ReactNode } from "react";
import type { Doc } from "../../../documents";
import type { Route } from "../../stores/preferences";
import type { PlanSegment } from "../../stores/navigation";
import { NoProductView } from "../../frame/nav";
import { usePlanSegmentStore, useRouteStore } from "../../stores";
import type { DocType } from "../../../documents";
import type { ConfirmOptions } from "../../shell/useDialogs";
import {
  LazyBugsRoute,
  LazyDesignDetailView,
  LazyFeatureDetail,
  LazyFeaturesView,
  LazyPromptsRoute,
  LazyReleaseDetail,
  LazySendRoute,
  LazyDesignsView,
  LazyDocHealthView,
  LazyIdeasView,
  LazyNotesView,
  LazyNotificationsView,
  LazyOverviewDashboard,
  LazyPortfolioView,
  LazyRoadmapView,
  LazyTaskDetail,
  LazyTasksView,
  LazyTimelineView,
  LazyTodayView,
} from "./lazyViews";
import { shellParts } from "./parts";
import { openNotificationRef, type NotificationTarget } from "./overviewFlows";
import type { DeleteFlows } from "./deleteFlows";
import { useRunRecordStore } from "../../../ai";
import { useDesignPackStore } from "../../../designs";

/** The tools the table names; any other tool shows the documents layout. */
export const ROUTED_TOOLS = new Set([
  "dashboard",
  "releases",
  "features",
  "tasks",
  "inbox",
  "notes",
  "prompts",
  "send",
  "design",
  "overview",
  "today",
  "notifications",
  "runs",
  "dochealth",
]);

export function showsDocumentsLayout(tool: string): boolean {
  return tool === "docs" || !ROUTED_TOOLS.has(tool);
}

export interface RouteViewProps {
  route: Route;
  segment: PlanSegment;
  hasProduct: boolean;
  productDocs: readonly Doc[];
  promptsViewKey: number;
  promptsInitial: { cardId: string | null; tab: "mine" | "library" };
  /** The `onDelete` of the release, feature and task pages. */
  deletes: DeleteFlows;
  onOpenDoc: (doc: Doc) => void;
  onOpenGraph: () => void;
  onOpenDuplicates: () => void;
  workspacePath: string;
  projectName: string;
  productId: string | null;
  confirm: (options: ConfirmOptions) => Promise<boolean>;
  runs: readonly unknown[];
  openDocByPath: (relpath: string) => void;
  onOpenType: (type: DocType) => void;
  onOpenTool: (tool: string) => void;
  onOpenSettings: (section: string | null) => void;
  onToggleTask: (taskId: string) => void;
  onOpenProject: (path: string) => void;
  onAddProject: () => void;
  onOpenPromptCard: (cardId: string) => void;
}

/** Nothing is shown in the view row while a lazy view loads; the view is named for tests. */
function Lazy({ children, view }: { children: ReactNode; view?: string }) {
  return (
    <Suspense fallback={null}>
      {view ? (
        <div data-view={view} style={{ display: "contents" }}>
          {children}
        </div>
      ) : (
        children
      )}
    </Suspense>
  );
}

const nav = {
  navigate: (tool: string, id?: string | null) => useRouteStore.getState().navigate(tool, id ?? null),
  setSegment: (segment: "tasks" | "bugs") => usePlanSegmentStore.getState().set(segment),
};
const openRef = (ref: NotificationTarget) => openNotificationRef(ref, nav);
const openTask = (id: string) => {
  nav.setSegment("tasks");
  nav.navigate("tasks", id);
};
const openBug = (id: string) => {
  nav.setSegment("bugs");
  nav.navigate("tasks", id);
};

export function RouteView(props: RouteViewProps) {
  const { AddDesignDialog, MarkdownView } = shellParts();
  const { route, hasProduct } = props;
  const designPacks = useDesignPackStore((s) => s.items);
  const detail = route.detailId !== null;
  const noProduct = (eyebrow: string, title: string) => <NoProductView eyebrow={eyebrow} title={title} />;

  switch (route.tool) {
    case "dashboard":
      return (
        <Lazy view="PortfolioView">
          <LazyPortfolioView
            currentPath={props.workspacePath}
            onOpenProject={props.onOpenProject}
            onAddProject={props.onAddProject}
            designPacks={designPacks}
          />
        </Lazy>
      );
    case "releases":
      if (detail) {
        if (!hasProduct) return noProduct("Roadmap", "Releases");
        return (
          <Lazy view="ReleaseDetail">
            <LazyReleaseDetail
              key={route.detailId}
              releaseId={route.detailId!}
              onBack={() => nav.navigate("releases")}
              onDelete={(release) => void props.deletes.deleteRelease(release as never)}
              onOpenFeature={(id) => nav.navigate("features", id)}
              onOpenTask={openTask}
              onOpenBug={openBug}
              onOpenDesign={(id) => nav.navigate("design", id)}
              AddDesignDialog={AddDesignDialog}
              designPacks={designPacks}
              productDocs={props.productDocs}
              onOpenDoc={props.onOpenDoc}
            />
          </Lazy>
        );
      }
      return (
        <Lazy view="RoadmapView">
          <LazyRoadmapView onOpenRelease={(id) => nav.navigate("releases", id)} />
        </Lazy>
      );
    case "features":
      if (detail) {
        if (!hasProduct) return noProduct("Build", "Features");
        return (
          <Lazy view="FeatureDetail">
            <LazyFeatureDetail
              key={route.detailId}
              featureId={route.detailId!}
              onBack={() => nav.navigate("features")}
              onDelete={(feature) => void props.deletes.deleteFeature(feature as never)}
              onOpenRelease={(id) => nav.navigate("releases", id)}
              onOpenTask={openTask}
            />
          </Lazy>
        );
      }
      return (
        <Lazy view="FeaturesView">
          <LazyFeaturesView onOpenFeature={(id) => nav.navigate("features", id)} onOpenTask={openTask} />
        </Lazy>
      );
    case "tasks":
      if (detail) {
        if (!hasProduct) return noProduct("Work", "Tasks");
        return (
          <Lazy view="TaskDetail">
            <LazyTaskDetail
              key={route.detailId}
              taskId={route.detailId!}
              docs={props.productDocs}
              backLabel={props.segment === "bugs" ? "Bugs" : "Tasks"}
              onBack={() => nav.navigate("tasks")}
              onDelete={(task) => void props.deletes.deleteTask(task as never)}
              onOpenDoc={props.onOpenDoc}
              onOpenDocPath={props.openDocByPath}
              onOpenPromptCard={props.onOpenPromptCard}
            />
          </Lazy>
        );
      }
      if (props.segment === "bugs") {
        return (
          <Lazy view="BugsView">
            <LazyBugsRoute onOpenBug={openBug} />
          </Lazy>
        );
      }
      return (
        <Lazy view="TasksView">
          <LazyTasksView
            onOpenTask={(id) => {
              nav.setSegment("tasks");
              nav.navigate("tasks", id);
            }}
          />
        </Lazy>
      );
    case "inbox":
      return (
        <Lazy view="IdeasView">
          <LazyIdeasView renderMarkdown={(source: string) => <MarkdownView source={source} />} />
        </Lazy>
      );
    case "notes":
      return (
        <Lazy view="NotesView">
          <LazyNotesView productDocs={props.productDocs} confirm={props.confirm} />
        </Lazy>
      );
    case "prompts":
      return (
        <Lazy view="PromptsView">
          <LazyPromptsRoute key={props.promptsViewKey} initialCardId={props.promptsInitial.cardId} initialTab={props.promptsInitial.tab} />
        </Lazy>
      );
    case "send":
      return (
        <Lazy view="SendView">
          <LazySendRoute productDocs={props.productDocs} />
        </Lazy>
      );
    case "design":
      if (!hasProduct && !detail) return <NoProductView eyebrow="Build" title="Designs" />;
      return (
        <Lazy>
          {detail ? (
            <LazyDesignDetailView
              designId={route.detailId!}
              onBack={() => useRouteStore.getState().navigate("design")}
              onOpenRelease={(id) => useRouteStore.getState().navigate("releases", id)}
            />
          ) : (
            <LazyDesignsView onOpenDesign={(id) => useRouteStore.getState().navigate("design", id)} addDialog={AddDesignDialog} />
          )}
        </Lazy>
      );
    case "overview":
      return (
        <Lazy view="OverviewDashboard">
          <LazyOverviewDashboard
            projectName={props.projectName}
            productId={props.productId}
            onOpenDocs={() => nav.navigate("docs")}
            onOpenType={props.onOpenType}
            onOpenTool={props.onOpenTool}
            onOpenRelease={(id) => nav.navigate("releases", id)}
            onOpenNotifications={() => nav.navigate("notifications")}
            onOpenRef={openRef}
          />
        </Lazy>
      );
    case "today":
      return (
        <Lazy view="TodayView">
          <LazyTodayView
            onOpenRelease={(id) => nav.navigate("releases", id)}
            onOpenTasks={() => props.onOpenTool("tasks")}
            onOpenTask={(id) => {
              nav.setSegment("tasks");
              nav.navigate("tasks", id);
            }}
            onToggleTask={props.onToggleTask}
            onOpenNotifications={() => nav.navigate("notifications")}
            onOpenRef={openRef}
          />
        </Lazy>
      );
    case "notifications":
      return (
        <Lazy view="NotificationsView">
          <LazyNotificationsView onOpenRef={openRef} onOpenSettings={() => props.onOpenSettings("notifications")} />
        </Lazy>
      );
    case "runs":
      return (
        <Lazy view="TimelineView">
          <RunsTimeline runs={props.runs} onOpen={props.openDocByPath} />
        </Lazy>
      );
    case "dochealth":
      return (
        <Lazy>
          <LazyDocHealthView
            docs={props.productDocs}
            onOpenDoc={props.onOpenDoc}
            onOpenGraph={props.onOpenGraph}
            onOpenDuplicates={props.onOpenDuplicates}
          />
        </Lazy>
      );
    default:
      return null;
  }
}

/** The runs timeline, told whether the workspace load has read the run records yet. */
function RunsTimeline({ runs, onOpen }: { runs: readonly unknown[]; onOpen: (relpath: string) => void }) {
  const loaded = useRunRecordStore((s) => s.loaded);
  return <LazyTimelineView runs={runs as never} loading={!loaded} onOpen={onOpen} />;
}
