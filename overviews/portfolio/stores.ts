// This window's portfolio list, kept in the settings file beside the frame's own preferences.
import { settingsStorage } from "../../ui/stores";
import { createPortfolioStore } from "./rollups";

export const usePortfolioStore = createPortfolioStore(settingsStorage);
