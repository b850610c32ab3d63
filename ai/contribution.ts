// What the ai folder adds to a workspace window: the timeline of runs.

/** Checked against `Contribution` where the app takes it in, so each view keeps its own props. */
export const aiContribution = {
  id: "ai",
  views: {
    timeline: () => import("./runs/TimelineView").then((m) => m.TimelineView),
  },
  parts: () => import("./parts"),
};
