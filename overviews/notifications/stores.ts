// This window's read marks and notification switches, kept in the settings file.
import { settingsStorage } from "../../ui/stores";
import { createNotificationStore } from "./notifications";

export const useNotificationStore = createNotificationStore(settingsStorage);
