// What the overviews folder adds to a workspace window: the overview and capture pages.

/** Checked against `Contribution` where the app takes it in, so each view keeps its own props. */
export const overviewsContribution = {
  id: "overviews",
  views: {
    portfolio: () => import("./portfolio/PortfolioView").then((m) => m.PortfolioView),
    dashboard: () => import("./dashboard/OverviewDashboard").then((m) => m.OverviewDashboard),
    today: () => import("./today/TodayView").then((m) => m.TodayView),
    notifications: () => import("./notifications/NotificationsView").then((m) => m.NotificationsView),
    ideas: () => import("./ideas/IdeasView").then((m) => m.IdeasView),
    notes: () => import("./notes/NotesView").then((m) => m.NotesView),
  },
};
