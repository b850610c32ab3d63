// The settings modal's own sections and controls; the modal itself is composed by the app.
import "./settings.css";
export { AboutSection } from "./AboutSection";
export { AppearanceSettings } from "./AppearanceSettings";
export { NotificationSettings, type NotificationGroups, type NotificationSwitches } from "./NotificationSettings";
export { SettingsField, SettingsGroupTitle } from "./SettingsField";
export { ShortcutSettings } from "./ShortcutSettings";
export { SETTINGS_SECTIONS, startSection, versionText, type SettingsSectionId } from "./settingsTables";
