// The route table: which view the shell shows for a route other than the documents layout.
// Views of subsystems that are not part of this build are stand-ins naming the view; the
// planning and design views show `NoProductView` while no product is active.
import { Suspense, type ReactNode } from "react";
import type { Doc } from "../../../documents";
import type { Route } from "../../stores/preferences";
import type { PlanSegment } from "../../stores/navigation";
import { NoProductView } from "../nav/NoProductView";
import { useRouteStore } from "../../stores";
import { LazyDesignDetailView, LazyDesignsView, LazyDocHealthView } from "./lazyViews";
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
}

/** Nothing is shown in the view row while a lazy view loads. */
function Lazy({ children }: { children: ReactNode }) {
  return <Suspense fallback={null}>{children}</Suspense>;
}

export function RouteView(props: RouteViewProps) {
  const { route, hasProduct } = props;
  const detail = route.detailId !== null;
  const planning = (view: string, eyebrow: string, title: string, label: string, space = "Plan") =>
    hasProduct ? <StandInView view={view} eyebrow={space} title={label} /> : <NoProductView eyebrow={eyebrow} title={title} />;

  switch (route.tool) {
    case "dashboard":
      return <StandInView view="PortfolioView" eyebrow="Home" title="Home" />;
    case "releases":
      return detail ? planning("ReleaseDetail", "Roadmap", "Releases", "Release") : planning("RoadmapView", "Roadmap", "Releases", "Roadmap");
    case "features":
      return detail ? planning("FeatureDetail", "Build", "Features", "Feature") : planning("FeaturesView", "Build", "Features", "Features");
    case "tasks":
      if (detail) return planning("TaskDetail", "Work", "Tasks", props.segment === "bugs" ? "Bug" : "Task");
      return props.segment === "bugs" ? planning("BugsView", "Quality", "Bugs", "Bugs") : planning("TasksView", "Work", "Tasks", "Tasks");
    case "inbox":
      return planning("IdeasView", "Capture", "Ideas", "Ideas");
    case "notes":
      return planning("NotesView", "Per product", "Notes", "Notes");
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
      return <StandInView view="OverviewDashboard" eyebrow="Analyze" title="Overview" />;
    case "today":
      return <StandInView view="TodayView" eyebrow="Analyze" title="Today" />;
    case "notifications":
      return <StandInView view="NotificationsView" eyebrow="Analyze" title="Activity" />;
    case "runs":
      return <StandInView view="TimelineView" eyebrow="Analyze" title="Runs" />;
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
