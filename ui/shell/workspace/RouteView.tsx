// The route table: which view the shell shows for a route other than the documents layout.
// Views of subsystems that are not part of this build are stand-ins naming the view; the
// planning and design views show `NoProductView` while no product is active.
import { Suspense, type ReactNode } from "react";
import type { Doc } from "../../../documents";
import type { Route } from "../../stores/preferences";
import type { PlanSegment } from "../../stores/navigation";
import { NoProductView } from "../nav/NoProductView";
import { usePlanSegmentStore, useRouteStore } from "../../stores";
import type { DocType } from "../../../documents";
import { MarkdownView } from "../../../documents/editor/MarkdownView";
import type { ConfirmOptions } from "../useDialogs";
import {
  LazyDesignDetailView,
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
import { openNotificationRef, type NotificationTarget } from "./overviewFlows";
import type { DeleteFlows } from "./deleteFlows";
import { StandInView } from "./StandIn";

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

export function RouteView(props: RouteViewProps) {
  const { route, hasProduct } = props;
  const detail = route.detailId !== null;
  const planning = (view: string, eyebrow: string, title: string, label: string, space = "Plan") =>
    hasProduct ? <StandInView view={view} eyebrow={space} title={label} /> : <NoProductView eyebrow={eyebrow} title={title} />;

  switch (route.tool) {
    case "dashboard":
      return (
        <Lazy view="PortfolioView">
          <LazyPortfolioView currentPath={props.workspacePath} onOpenProject={props.onOpenProject} onAddProject={props.onAddProject} />
        </Lazy>
      );
    case "releases":
      if (detail) return planning("ReleaseDetail", "Roadmap", "Releases", "Release");
      return (
        <Lazy view="RoadmapView">
          <LazyRoadmapView onOpenRelease={(id) => nav.navigate("releases", id)} />
        </Lazy>
      );
    case "features":
      return detail ? planning("FeatureDetail", "Build", "Features", "Feature") : planning("FeaturesView", "Build", "Features", "Features");
    case "tasks":
      if (detail) {
        if (!hasProduct) return planning("TaskDetail", "Work", "Tasks", props.segment === "bugs" ? "Bug" : "Task");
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
      if (props.segment === "bugs") return planning("BugsView", "Quality", "Bugs", "Bugs");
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
      return <StandInView key={props.promptsViewKey} view="PromptsView" eyebrow="Build" title="Prompts" />;
    case "send":
      return <StandInView view="SendView" eyebrow="Build" title="Send" />;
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
            <LazyDesignsView onOpenDesign={(id) => useRouteStore.getState().navigate("design", id)} />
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
          <LazyTimelineView runs={props.runs as never} onOpen={props.openDocByPath} />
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
