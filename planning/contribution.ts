// What the planning folder adds to a workspace window: its tool pages and detail pages.

/** Checked against `Contribution` where the app takes it in, so each view keeps its own props. */
export const planningContribution = {
  id: "planning",
  views: {
    roadmap: () => import("./views/roadmap/RoadmapView").then((m) => m.RoadmapView),
    tasks: () => import("./views/tasks/TasksView").then((m) => m.TasksView),
    releaseDetail: () => import("./views/releases/ReleaseDetail").then((m) => m.ReleaseDetail),
    features: () => import("./views/features/FeaturesView").then((m) => m.FeaturesView),
    featureDetail: () => import("./views/features/FeatureDetail").then((m) => m.FeatureDetail),
  },
  parts: () => import("./parts"),
};
