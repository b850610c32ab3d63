import { create } from "zustand";
import { persist } from "zustand/middleware";
import {
  DEFAULT_ACCENT,
  DEFAULT_LINE_HEIGHT,
  DEFAULT_THEME,
  EDITOR_FONT_SIZE,
  isAccentId,
  normalizeDocScale,
  normalizeEditorFontSize,
  normalizeTheme,
  normalizeUiScale,
} from "../styles/theme";
import { persistedOptions } from "./persist";
import type { SettingsStorage } from "./settingsStorage";

export type ComposerPlacement = "modal" | "dock";
export type DateFormat = "exact" | "relative";

export interface AppearanceFields {
  theme: string;
  accent: string;
  composerPlacement: ComposerPlacement;
  uiScale: number;
  docScale: number;
  editorFontSize: number;
  editorFontFamily: string;
  editorLineHeight: number;
  reduceMotion: boolean;
  dateFormat: DateFormat;
}

export interface AppearanceActions {
  setTheme(theme: string): void;
  setAccent(accent: string): void;
  setComposerPlacement(placement: ComposerPlacement): void;
  setUiScale(scale: number): void;
  setDocScale(scale: number): void;
  setEditorFontSize(size: number): void;
  setEditorFontFamily(family: string): void;
  setEditorLineHeight(lineHeight: number): void;
  setReduceMotion(on: boolean): void;
  setDateFormat(format: DateFormat): void;
}

export type AppearanceState = AppearanceFields & AppearanceActions;

export const APPEARANCE_STORE_NAME = "vantrel-theme";

export const appearanceDefaults: AppearanceFields = {
  theme: DEFAULT_THEME,
  accent: DEFAULT_ACCENT,
  composerPlacement: "modal",
  uiScale: 1,
  docScale: 1,
  editorFontSize: EDITOR_FONT_SIZE.default,
  editorFontFamily: "",
  editorLineHeight: DEFAULT_LINE_HEIGHT,
  reduceMotion: false,
  dateFormat: "exact",
};

const FIELDS = Object.keys(appearanceDefaults) as (keyof AppearanceFields)[];

/** The load rule: theme and both scales are checked; an unknown accent becomes the default. */
export function loadAppearance<S extends AppearanceFields>(stored: Partial<AppearanceFields>, current: S): S {
  const merged = { ...current, ...stored };
  return {
    ...merged,
    theme: normalizeTheme(merged.theme),
    accent: isAccentId(merged.accent) ? merged.accent : DEFAULT_ACCENT,
    uiScale: normalizeUiScale(stored.uiScale),
    docScale: normalizeDocScale(stored.docScale),
  };
}

export function createAppearanceStore(storage: SettingsStorage) {
  return create<AppearanceState>()(
    persist(
      (set) => ({
        ...appearanceDefaults,
        setTheme: (theme) => set({ theme: normalizeTheme(theme) }),
        setAccent: (accent) => set({ accent: isAccentId(accent) ? accent : DEFAULT_ACCENT }),
        setComposerPlacement: (composerPlacement) => set({ composerPlacement }),
        setUiScale: (scale) => set({ uiScale: normalizeUiScale(scale) }),
        setDocScale: (scale) => set({ docScale: normalizeDocScale(scale) }),
        setEditorFontSize: (size) => set({ editorFontSize: normalizeEditorFontSize(size) }),
        setEditorFontFamily: (family) => set({ editorFontFamily: family.trim() }),
        setEditorLineHeight: (editorLineHeight) => set({ editorLineHeight }),
        setReduceMotion: (reduceMotion) => set({ reduceMotion }),
        setDateFormat: (dateFormat) => set({ dateFormat }),
      }),
      persistedOptions<AppearanceState>({ name: APPEARANCE_STORE_NAME, storage, fields: FIELDS, load: loadAppearance }),
    ),
  );
}

export type AppearanceStore = ReturnType<typeof createAppearanceStore>;
