// The expression language of template holes, read by a small hand-written interpreter: paths,
// literals, `!` and (in)equality, nothing that could call code on its own. An expression that
// cannot be read is undefined, never an error.

type Bag = Record<PropertyKey, unknown>;

const IDENT = /^[A-Za-z_$][A-Za-z0-9_$]*/;
const MEMBER = /^(?:[A-Za-z_$][A-Za-z0-9_$]*|\d+)/;
const NUMBER = /^-?\d+(\.\d+)?$/;
const KEYWORDS: Record<string, unknown> = { true: true, false: false, null: null, undefined: undefined };

function member(base: unknown, key: unknown): unknown {
  if (base === undefined || base === null) return undefined;
  const k: PropertyKey = typeof key === "symbol" ? key : String(key);
  return (base as Bag)[k];
}

/** True when the text is wrapped whole by its first "(" and last ")". */
function enclosed(t: string): boolean {
  if (t[0] !== "(" || t[t.length - 1] !== ")") return false;
  let depth = 0;
  for (let i = 0; i < t.length - 1; i++) {
    if (t[i] === "(") depth++;
    else if (t[i] === ")" && --depth === 0) return false;
  }
  return true;
}

/** Position and length of the leftmost top-level equality operator, or null. */
function findEquality(t: string): { at: number; len: number } | null {
  let depth = 0;
  for (let i = 0; i < t.length - 1; i++) {
    const c = t[i];
    if (c === "(" || c === "[") depth++;
    else if (c === ")" || c === "]") depth--;
    else if (depth === 0 && (c === "=" || c === "!") && t[i + 1] === "=") {
      const prev = t[i - 1];
      if (prev === "=" || prev === "!" || t.slice(0, i).trim() === "") continue;
      return { at: i, len: t[i + 2] === "=" ? 3 : 2 };
    }
  }
  return null;
}

function compare(op: string, l: unknown, r: unknown): boolean {
  switch (op) {
    case "===":
      return l === r;
    case "!==":
      return l !== r;
    case "==":
      return l == r;
    default:
      return l != r;
  }
}

/** Evaluates one expression against `vals`; undefined when it cannot be read. */
export function resolve(vals: unknown, src: string): unknown {
  const t = src.trim();
  if (t === "") return undefined;
  if (enclosed(t)) return resolve(vals, t.slice(1, -1));
  const eq = findEquality(t);
  if (eq) {
    const op = t.slice(eq.at, eq.at + eq.len);
    return compare(op, resolve(vals, t.slice(0, eq.at)), resolve(vals, t.slice(eq.at + eq.len)));
  }
  if (t[0] === "!") return !resolve(vals, t.slice(1));
  if (Object.prototype.hasOwnProperty.call(KEYWORDS, t)) return KEYWORDS[t];
  if (NUMBER.test(t)) return Number(t);
  const q = t[0];
  if (t.length >= 2 && (q === "'" || q === '"') && t[t.length - 1] === q) return t.slice(1, -1);
  return resolvePath(vals, t);
}

/**
 * Reads a path such as `a.b`, `items.0.name` or `rows[$index]`; a bracket's inside is a whole
 * expression read against the root scope. Any other character makes the value undefined.
 */
export function resolvePath(vals: unknown, expr: string): unknown {
  const head = IDENT.exec(expr);
  if (!head) return undefined;
  let cur = member(vals, head[0]);
  let i = head[0].length;
  while (i < expr.length) {
    const c = expr[i];
    if (c === ".") {
      const m = MEMBER.exec(expr.slice(i + 1));
      if (!m) return undefined;
      cur = member(cur, m[0]);
      i += 1 + m[0].length;
    } else if (c === "[") {
      const close = matchingBracket(expr, i);
      if (close < 0) return undefined;
      cur = member(cur, resolve(vals, expr.slice(i + 1, close)));
      i = close + 1;
    } else {
      return undefined;
    }
  }
  return cur;
}

function matchingBracket(s: string, open: number): number {
  let depth = 0;
  for (let i = open; i < s.length; i++) {
    if (s[i] === "[") depth++;
    else if (s[i] === "]" && --depth === 0) return i;
  }
  return -1;
}
