// Appearance tables and value rules, and `applyTheme`, the one way appearance reaches the page:
// three root attributes and a few inline custom properties over the stylesheet's tokens.

export type ThemeId = "default" | "paper" | "contrast-light" | "moonlight" | "black" | "contrast-dark";
export type AccentId = "sage" | "sky" | "coral" | "butter";

export interface ThemeEntry {
  id: ThemeId;
  label: string;
  dark: boolean;
  /** The swatch colour the settings show for the theme. */
  canvas: string;
}

/** In stepping order: the launcher's theme button takes the next one, wrapping round. */
export const THEMES: readonly ThemeEntry[] = [
  { id: "default", label: "Default", dark: false, canvas: "#FFFFFF" },
  { id: "paper", label: "Paper", dark: false, canvas: "#F4EFE4" },
  { id: "contrast-light", label: "Light contrast", dark: false, canvas: "#FFFFFF" },
  { id: "moonlight", label: "Moonlight", dark: true, canvas: "#151A24" },
  { id: "black", label: "Black", dark: true, canvas: "#000000" },
  { id: "contrast-dark", label: "Dark contrast", dark: true, canvas: "#000000" },
];

export interface AccentEntry {
  id: AccentId;
  label: string;
  swatch: string;
  main: string;
  hover: string;
  press: string;
  light: string;
  /** Text drawn on the accent. */
  fg: string;
}

export const ACCENTS: readonly AccentEntry[] = [
  { id: "sage", label: "Blue", swatch: "#2E6BE6", main: "--sage-500", hover: "--sage-600", press: "--sage-700", light: "--sage-300", fg: "#ffffff" },
  // The sky ramp ends at 600, so it presses with its hover step.
  { id: "sky", label: "Steel", swatch: "#3E6CA8", main: "--sky-500", hover: "--sky-600", press: "--sky-600", light: "--sky-300", fg: "#ffffff" },
  { id: "coral", label: "Coral", swatch: "#E0524A", main: "--coral-500", hover: "--coral-600", press: "--coral-700", light: "--coral-300", fg: "#ffffff" },
  { id: "butter", label: "Amber", swatch: "#CC9A2B", main: "--butter-500", hover: "--butter-600", press: "--butter-700", light: "--butter-300", fg: "var(--ink)" },
];

export const DEFAULT_THEME: ThemeId = "default";
export const DEFAULT_ACCENT: AccentId = "sage";

export const LINE_HEIGHTS: ReadonlyArray<{ value: number; label: string }> = [
  { value: 1.4, label: "Tight" },
  { value: 1.6, label: "Cozy" },
  { value: 1.75, label: "Default" },
  { value: 2, label: "Relaxed" },
];

export const UI_SCALE = { min: 0.8, max: 1.5, step: 0.1, default: 1 } as const;
export const DOC_SCALE = { min: 0.7, max: 2, step: 0.1, default: 1 } as const;
export const EDITOR_FONT_SIZE = { min: 11, max: 24, step: 1, default: 13.5 } as const;
export const DEFAULT_LINE_HEIGHT = 1.75;

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

/** Round half up on the scaled value: steps of 1/per; this also drops floating-point noise. */
function roundTo(value: number, per: number): number {
  return Math.floor(value * per + 0.5 + 1e-9) / per;
}

function finiteOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

export function normalizeUiScale(value: unknown): number {
  return clamp(roundTo(finiteOr(value, UI_SCALE.default), 20), UI_SCALE.min, UI_SCALE.max);
}

export function normalizeDocScale(value: unknown): number {
  return clamp(roundTo(finiteOr(value, DOC_SCALE.default), 20), DOC_SCALE.min, DOC_SCALE.max);
}

export function normalizeEditorFontSize(value: unknown): number {
  return clamp(roundTo(finiteOr(value, EDITOR_FONT_SIZE.default), 2), EDITOR_FONT_SIZE.min, EDITOR_FONT_SIZE.max);
}

export function isThemeId(value: unknown): value is ThemeId {
  return THEMES.some((t) => t.id === value);
}

export function isAccentId(value: unknown): value is AccentId {
  return ACCENTS.some((a) => a.id === value);
}

export function normalizeTheme(value: unknown): ThemeId {
  return isThemeId(value) ? value : DEFAULT_THEME;
}

/** Whether `theme` is one of the dark themes; an unknown one counts as light. */
export function isDarkTheme(theme: string): boolean {
  return THEMES.find((t) => t.id === theme)?.dark ?? false;
}

/** The theme after `current` in stepping order. */
export function nextTheme(current: string): ThemeId {
  const i = THEMES.findIndex((t) => t.id === current);
  return THEMES[(i + 1) % THEMES.length].id;
}

// Font family names reach a CSS value, so only plain names pass: letters, digits, spaces and a
// few joiners; anything else (quotes, commas, parentheses) falls back to the mono face.
const FONT_NAME = /^[\p{L}\p{N}][\p{L}\p{N} ._-]{0,79}$/u;

export function safeFontFamily(value: unknown): string {
  if (typeof value !== "string") return "";
  const name = value.trim();
  return FONT_NAME.test(name) ? name : "";
}

export interface ThemeOptions {
  uiScale?: number;
  docScale?: number;
  editorFontSize?: number;
  editorFontFamily?: string;
  editorLineHeight?: number;
  reduceMotion?: boolean;
}

const tokenRef = (token: string) => `var(${token})`;
const mixTransparent = (token: string, percent: number) =>
  `color-mix(in srgb, ${tokenRef(token)} ${percent}%, transparent)`;

const positive = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value) && value > 0;

/**
 * Writes the appearance on the root element. An unknown theme counts as light; an unknown accent
 * (a hand-edited file) draws as the default accent, so the page never stops over it.
 */
export function applyTheme(theme: string, accent: string, options: ThemeOptions = {}, root: HTMLElement = document.documentElement): void {
  const dark = isDarkTheme(theme);
  root.setAttribute("data-theme", theme);
  if (dark) root.setAttribute("data-dark", "1");
  else root.removeAttribute("data-dark");

  const entry = ACCENTS.find((a) => a.id === accent) ?? ACCENTS.find((a) => a.id === DEFAULT_ACCENT)!;
  const style = root.style;
  style.setProperty("--accent", tokenRef(entry.main));
  style.setProperty("--accent-hover", tokenRef(entry.hover));
  style.setProperty("--accent-press", tokenRef(dark ? entry.light : entry.press));
  style.setProperty("--accent-soft", mixTransparent(entry.main, dark ? 20 : 15));
  style.setProperty("--accent-line", mixTransparent(entry.main, dark ? 55 : 45));
  style.setProperty("--accent-fg", entry.fg);

  style.setProperty("--ui-scale", String(finiteOr(options.uiScale, 1)));
  style.setProperty("--doc-scale", String(finiteOr(options.docScale, 1)));
  if (positive(options.editorFontSize)) style.setProperty("--editor-font-size", `${options.editorFontSize}px`);
  if (positive(options.editorLineHeight)) style.setProperty("--editor-line-height", String(options.editorLineHeight));

  const family = safeFontFamily(options.editorFontFamily);
  if (family) style.setProperty("--editor-font-family", `'${family}', var(--mono)`);
  else style.removeProperty("--editor-font-family");

  if (options.reduceMotion === true) root.setAttribute("data-reduce-motion", "1");
  else root.removeAttribute("data-reduce-motion");
}
