// The views the workspace window loads on first use: the subsystems' contributed views, and the
// app's own routes that compose several subsystems. Each stays a piece of its own that the first
// window load does not carry.
import { lazy } from "react";
import { lazyViews } from "../../shell/contributions";
import { aiContribution } from "../../../ai";
import { designsContribution } from "../../../designs";
import { documentsContribution } from "../../../documents";
import { overviewsContribution } from "../../../overviews";
import { planningContribution } from "../../../planning";
import { withShellParts } from "./parts";

const documents = lazyViews(documentsContribution);
const designs = lazyViews(designsContribution);
const overviews = lazyViews(overviewsContribution);
const ai = lazyViews(aiContribution);
const planning = lazyViews(planningContribution);

export const LazyGraphView = documents.graph;
export const LazyDuplicatesView = documents.duplicates;
export const LazyDocHealthView = documents.docHealth;
export const LazyDesignsView = designs.designs;
export const LazyDesignDetailView = designs.designDetail;
export const LazyPortfolioView = overviews.portfolio;
export const LazyOverviewDashboard = overviews.dashboard;
export const LazyTodayView = overviews.today;
export const LazyNotificationsView = overviews.notifications;
export const LazyIdeasView = overviews.ideas;
export const LazyNotesView = overviews.notes;
export const LazyTimelineView = ai.timeline;
export const LazyRoadmapView = planning.roadmap;
export const LazyTasksView = planning.tasks;
export const LazyTaskDetail = lazy(() => withShellParts(() => import("./TaskDetailRoute")));
export const LazyPromptsRoute = lazy(() => withShellParts(() => import("./PlanningRoutes")).then((m) => ({ default: m.PromptsRoute })));
export const LazyBugsRoute = lazy(() => withShellParts(() => import("./PlanningRoutes")).then((m) => ({ default: m.BugsRoute })));
export const LazySendRoute = lazy(() => withShellParts(() => import("./SendRoute")));
export const LazyReleaseDetail = planning.releaseDetail;
export const LazyFeaturesView = planning.features;
export const LazyFeatureDetail = planning.featureDetail;
