// The roadmap's persisted show-shipped toggle. The release page's mode store lives beside the
// release page, so that the window holds one store per name.
import { settingsStorage } from "../../../ui/stores";
import { createShowCompletedToggle, type ShowCompletedStore } from "../prefs/viewPrefs";

let shipped: ShowCompletedStore | undefined;

export const releaseShowShippedStore = () =>
  (shipped ??= createShowCompletedToggle("vantrel-release-show-shipped", true, settingsStorage));

export const useReleaseShowShipped = () => releaseShowShippedStore()();
