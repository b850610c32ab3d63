// What the documents folder adds to a workspace window: its overlays and tool pages, as loaders.

/** Checked against `Contribution` where the app takes it in, so each view keeps its own props. */
export const documentsContribution = {
  id: "documents",
  views: {
    graph: () => import("./graph/GraphView").then((m) => m.GraphView),
    duplicates: () => import("./duplicates/DuplicatesView").then((m) => m.DuplicatesView),
    docHealth: () => import("./health/DocHealthView").then((m) => m.DocHealthView),
  },
  parts: () => import("./parts"),
};
