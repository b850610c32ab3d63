// Template warnings are written once per component and message: a template renders many
// times, and a console flooded with repeats hides the one that matters.
import type { RenderCtx } from "./types";

const seen = new Set<string>();

export function warnOnce(ctx: RenderCtx | undefined, message: string): void {
  const who = ctx?.__name ?? "template";
  const key = `${who}\u0000${message}`;
  if (seen.has(key)) return;
  seen.add(key);
  console.warn(`[dc-runtime] ${who}: ${message}`);
}
