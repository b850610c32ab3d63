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

export { overviewsContribution } from "./contribution";
export const loadNewProjectWizard = () => import("./wizard/NewProjectWizard").then((m) => m.NewProjectWizard);

// The namespaces this folder adds to `services`.
export type * from "./services";

export { useIdeasStore } from "./stores";
export type { Idea, IdeaKind } from "./ideas/ideas";
