// The remembered layouts of the release, feature and bug views, one persisted store per name
// in the settings file, made by the planning views' preference factories.
import { settingsStorage } from "../../../ui/stores";
import { createShowCompletedToggle, createViewModeStore, type ListMode } from "../prefs/viewPrefs";

export type ReleaseViewMode = "board" | "classic";
export type { ListMode };

// A hand-edited mode outside its pair is harmless: every view tests for one value and shows the
// other layout for anything else.
export const useReleaseViewStore = createViewModeStore<ReleaseViewMode>("vantrel-release-view", "board", settingsStorage);
export const useFeatureListViewStore = createViewModeStore<ListMode>("vantrel-feature-list-view", "short", settingsStorage);
export const useFeatureViewStore = createViewModeStore<ListMode>("vantrel-feature-view", "full", settingsStorage);
export const useFeatureShowCompletedStore = createShowCompletedToggle("vantrel-feature-show-completed", true, settingsStorage);
export const useBugListViewStore = createViewModeStore<ListMode>("vantrel-bug-list-view", "short", settingsStorage);
export const useBugShowFixedStore = createShowCompletedToggle("vantrel-bug-show-fixed", true, settingsStorage);
