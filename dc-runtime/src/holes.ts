// Splitting text into literal pieces and "{{ … }}" holes, and the attribute getters built on it.
import { compileExpr } from "./expr";
import type { Scope } from "./types";

export type Piece = { lit: string } | { expr: string };

/** Literal pieces and holes in order; each hole is the shortest text up to the next "}}". */
export function splitHoles(text: string): Piece[] {
  const out: Piece[] = [];
  let i = 0;
  while (i < text.length) {
    const open = text.indexOf("{{", i);
    const close = open < 0 ? -1 : text.indexOf("}}", open + 2);
    if (open < 0 || close < 0) {
      out.push({ lit: text.slice(i) });
      break;
    }
    if (open > i) out.push({ lit: text.slice(i, open) });
    out.push({ expr: text.slice(open + 2, close) });
    i = close + 2;
  }
  return out;
}

export type Getter = (scope: Scope) => unknown;

/**
 * An attribute value to a getter: a lone hole gives its value of any type (how lists and
 * handlers reach elements), mixed text joins as text, and plain text stays as written.
 */
export function compileAttr(raw: string): Getter {
  const t = raw.trim();
  if (t.startsWith("{{") && t.indexOf("}}", 2) === t.length - 2) return compileExpr(t.slice(2, -2));
  if (!raw.includes("{{")) return () => raw;
  const parts = splitHoles(raw).map((p) => ("lit" in p ? p.lit : compileExpr(p.expr)));
  return (scope) => {
    let out = "";
    for (const part of parts) {
      if (typeof part === "string") out += part;
      else {
        const v = part(scope);
        if (v !== undefined && v !== null) out += String(v);
      }
    }
    return out;
  };
}
