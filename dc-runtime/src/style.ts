// Style text of templates turned into React style objects.

/** `a-b-c` to `aBC`; a leading dash capitalises too (-webkit-x gives WebkitX). */
export function kebabToCamel(s: string): string {
  return s.replace(/-([a-z])/g, (_, c: string) => c.toUpperCase());
}

function camelToKebab(s: string): string {
  return s.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);
}

/** A CSS declaration list to a style object; custom properties keep their names. */
export function cssToObj(css: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const decl of css.split(";")) {
    const colon = decl.indexOf(":");
    if (colon < 0) continue;
    const name = decl.slice(0, colon).trim();
    if (!name) continue;
    out[name.startsWith("--") ? name : kebabToCamel(name)] = decl.slice(colon + 1).trim();
  }
  return out;
}

/** The properties that place and size a component's host element. */
export const HOST_STYLE_PROPS: ReadonlySet<string> = new Set([
  "position",
  "left",
  "right",
  "top",
  "bottom",
  "inset",
  "width",
  "height",
  "z-index",
  "transform",
]);

/** Only the host style properties of a style text or object; undefined when none. */
export function hostPositionStyle(style: unknown): Record<string, unknown> | undefined {
  let obj: Record<string, unknown>;
  if (typeof style === "string") obj = cssToObj(style);
  else if (style && typeof style === "object") obj = style as Record<string, unknown>;
  else return undefined;
  const out: Record<string, unknown> = {};
  let any = false;
  for (const [k, v] of Object.entries(obj)) {
    if (!HOST_STYLE_PROPS.has(camelToKebab(k))) continue;
    out[k] = v;
    any = true;
  }
  return any ? out : undefined;
}
