// Views loaded on first use. Each is imported by its own file (or by its folder's loader), not
// through a folder's index, so that it becomes a piece of its own that the first window load does
// not carry.
import { lazy } from "react";
import {
  loadIdeasView,
  loadNotesView,
  loadNotificationsView,
  loadOverviewDashboard,
  loadPortfolioView,
  loadTodayView,
} from "../../../overviews";

export const LazyGraphView = lazy(() => import("../../../documents/graph/GraphView").then((m) => ({ default: m.GraphView })));
export const LazyDuplicatesView = lazy(() =>
  import("../../../documents/duplicates/DuplicatesView").then((m) => ({ default: m.DuplicatesView })),
);
export const LazyDocHealthView = lazy(() =>
  import("../../../documents/health/DocHealthView").then((m) => ({ default: m.DocHealthView })),
);
export const LazyDesignsView = lazy(() => import("../../../designs/list/DesignsView").then((m) => ({ default: m.DesignsView })));
export const LazyDesignDetailView = lazy(() =>
  import("../../../designs/page/DesignDetailView").then((m) => ({ default: m.DesignDetailView })),
);
export const LazyPortfolioView = lazy(() => loadPortfolioView().then((view) => ({ default: view })));
export const LazyOverviewDashboard = lazy(() => loadOverviewDashboard().then((view) => ({ default: view })));
export const LazyTodayView = lazy(() => loadTodayView().then((view) => ({ default: view })));
export const LazyNotificationsView = lazy(() => loadNotificationsView().then((view) => ({ default: view })));
export const LazyIdeasView = lazy(() => loadIdeasView().then((view) => ({ default: view })));
export const LazyNotesView = lazy(() => loadNotesView().then((view) => ({ default: view })));
export const LazyTimelineView = lazy(() => import("../../../ai/runs/TimelineView").then((m) => ({ default: m.TimelineView })));
export const LazyRoadmapView = lazy(() => import("../../../planning/views/roadmap/RoadmapView").then((m) => ({ default: m.RoadmapView })));
export const LazyTasksView = lazy(() => import("../../../planning/views/tasks/TasksView").then((m) => ({ default: m.TasksView })));
export const LazyTaskDetail = lazy(() => import("./TaskDetailRoute"));
export const LazyPromptsRoute = lazy(() => import("./PlanningRoutes").then((m) => ({ default: m.PromptsRoute })));
export const LazyBugsRoute = lazy(() => import("./PlanningRoutes").then((m) => ({ default: m.BugsRoute })));
export const LazySendRoute = lazy(() => import("./SendRoute"));
export const LazyReleaseDetail = lazy(() => import("../../../planning/views/releases/ReleaseDetail").then((m) => ({ default: m.ReleaseDetail })));
export const LazyFeaturesView = lazy(() => import("../../../planning/views/features/FeaturesView").then((m) => ({ default: m.FeaturesView })));
export const LazyFeatureDetail = lazy(() => import("../../../planning/views/features/FeatureDetail").then((m) => ({ default: m.FeatureDetail })));
