// The overviews folder's public surface: other folders import from here only. Its views are
// handed out as loaders, so that each stays a piece of its own that the first window load does
// not carry.
export type { Note } from "./notes/notes";
export { isNotePath, newNoteText, noteMeta, notesFolder, scopeNoteToRelease } from "./notes/notes";
export { notificationEventGroups } from "./notifications/notifications";
export { useNotificationStore } from "./notifications/stores";
export { useNotificationFeed } from "./notifications/useNotificationFeed";
export { isPending, useOnboardingStore } from "./onboarding/onboardingStore";
export { FirstReleaseOnboarding } from "./onboarding/FirstReleaseOnboarding";
export { usePortfolioStore } from "./portfolio/stores";
export type { ReleaseSummary } from "./today/releaseSummary";
export { useReleaseSummary } from "./today/releaseSummary";

export const loadPortfolioView = () => import("./portfolio/PortfolioView").then((m) => m.PortfolioView);
export const loadOverviewDashboard = () => import("./dashboard/OverviewDashboard").then((m) => m.OverviewDashboard);
export const loadTodayView = () => import("./today/TodayView").then((m) => m.TodayView);
export const loadNotificationsView = () => import("./notifications/NotificationsView").then((m) => m.NotificationsView);
export const loadIdeasView = () => import("./ideas/IdeasView").then((m) => m.IdeasView);
export const loadNotesView = () => import("./notes/NotesView").then((m) => m.NotesView);
export const loadNewProjectWizard = () => import("./wizard/NewProjectWizard").then((m) => m.NewProjectWizard);

// The namespaces this folder adds to `services`.
export type * from "./services";

export { useIdeasStore } from "./stores";
export type { Idea, IdeaKind } from "./ideas/ideas";
