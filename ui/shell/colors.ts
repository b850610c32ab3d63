// The colour choices of the colour picker and the rules for colour text from stored records.

/** Theme variables a record's colour may name; they follow the active theme. */
export const THEME_PALETTE: readonly string[] = [
  "var(--coral-400)", "var(--coral-500)", "var(--coral-600)", "var(--coral-700)", "var(--t-rules)",
  "var(--butter-400)", "var(--butter-500)", "var(--butter-600)", "var(--butter-700)", "var(--t-plans)",
  "var(--sage-400)", "var(--sage-500)", "var(--sage-600)", "var(--sage-700)", "var(--t-prompts)",
  "var(--sky-400)", "var(--sky-500)", "var(--sky-600)", "var(--t-arch)", "var(--accent)",
  "var(--lavender-400)", "var(--lavender-500)", "var(--lavender-600)", "var(--t-adr)", "var(--t-responses)",
  "var(--t-notes)",
];

const roundHalfUp = (x: number) => Math.floor(x + 0.5);

/** 16 greys from white to black. */
export const NEUTRALS: readonly string[] = Array.from({ length: 16 }, (_, i) => `hsl(0 0% ${roundHalfUp(100 - (i * 100) / 15)}%)`);

/** 24 hues of 10 lightness steps each, hue-major, light to dark. */
export const SPECTRUM: readonly string[] = Array.from({ length: 24 }, (_, h) =>
  Array.from({ length: 10 }, (_, j) => `hsl(${roundHalfUp((h * 360) / 24)} 68% ${roundHalfUp(86 - (j * 60) / 9)}%)`),
).flat();

export function randomPaletteColor(random: () => number = Math.random): string {
  return THEME_PALETTE[Math.min(THEME_PALETTE.length - 1, Math.floor(random() * THEME_PALETTE.length))];
}

/** "#" and 3 or 6 hex digits (the "#" optional), lower-cased; anything else is null. */
export function parseHexColor(text: string): string | null {
  const m = /^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.exec(text.trim());
  return m ? `#${m[1].toLowerCase()}` : null;
}

const TOKEN_REF = /^var\(--[a-z][a-z0-9-]*\)$/;
const HSL = /^hsl\(\d{1,3} \d{1,3}% \d{1,3}%\)$/;

/**
 * A colour from a stored record in one of the forms the picker gives (a theme variable, an
 * hsl() text, a hex colour), else null. Only such values may reach a style.
 */
export function safeCssColor(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const v = value.trim();
  if (TOKEN_REF.test(v) || HSL.test(v)) return v;
  return /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.test(v) ? v.toLowerCase() : null;
}
