// What the design packs folder adds to a workspace window: its tool page and a pack's page.

/** Checked against `Contribution` where the app takes it in, so each view keeps its own props. */
export const designsContribution = {
  id: "designs",
  views: {
    designs: () => import("./list/DesignsView").then((m) => m.DesignsView),
    designDetail: () => import("./page/DesignDetailView").then((m) => m.DesignDetailView),
  },
  parts: () => import("./parts"),
};
