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

/** An expression read once, to be evaluated against any number of scopes. */
export type Evaluator = (vals: unknown) => unknown;

const UNDEFINED: Evaluator = () => undefined;

function constant(v: unknown): Evaluator {
  return () => v;
}

function comparison(op: string, l: Evaluator, r: Evaluator): Evaluator {
  switch (op) {
    case "===":
      return (v) => l(v) === r(v);
    case "!==":
      return (v) => l(v) !== r(v);
    case "==":
      return (v) => l(v) == r(v);
    default:
      return (v) => l(v) != r(v);
  }
}

function read(src: string): Evaluator {
  const t = src.trim();
  if (t === "") return UNDEFINED;
  if (enclosed(t)) return read(t.slice(1, -1));
  const eq = findEquality(t);
  if (eq) {
    const op = t.slice(eq.at, eq.at + eq.len);
    return comparison(op, read(t.slice(0, eq.at)), read(t.slice(eq.at + eq.len)));
  }
  if (t[0] === "!") {
    const inner = read(t.slice(1));
    return (v) => !inner(v);
  }
  if (Object.prototype.hasOwnProperty.call(KEYWORDS, t)) return constant(KEYWORDS[t]);
  if (NUMBER.test(t)) return constant(Number(t));
  const q = t[0];
  if (t.length >= 2 && (q === "'" || q === '"') && t[t.length - 1] === q) return constant(t.slice(1, -1));
  return readPath(t);
}

/** A member name known when the path is read, or a bracket's expression read against the root. */
type Step = string | Evaluator;

function readPath(expr: string): Evaluator {
  const head = IDENT.exec(expr);
  if (!head) return UNDEFINED;
  const first = head[0];
  const steps: Step[] = [];
  // A path that turns unreadable part way still reads the members before that point, as an
  // evaluation from left to right would (a getter there may throw), and then gives undefined.
  let readable = true;
  let i = first.length;
  while (i < expr.length) {
    const c = expr[i];
    if (c === ".") {
      const m = MEMBER.exec(expr.slice(i + 1));
      if (!m) {
        readable = false;
        break;
      }
      steps.push(m[0]);
      i += 1 + m[0].length;
    } else if (c === "[") {
      const close = matchingBracket(expr, i);
      if (close < 0) {
        readable = false;
        break;
      }
      steps.push(read(expr.slice(i + 1, close)));
      i = close + 1;
    } else {
      readable = false;
      break;
    }
  }
  if (readable && steps.length === 0) return (vals) => member(vals, first);
  if (readable && steps.length === 1 && typeof steps[0] === "string") {
    const second = steps[0];
    return (vals) => member(member(vals, first), second);
  }
  return (vals) => {
    let cur = member(vals, first);
    for (const step of steps) cur = member(cur, typeof step === "string" ? step : step(vals));
    return readable ? cur : undefined;
  };
}

// Templates are compiled once per text, but `resolve` may be called with the same text at every
// render; a bounded cache spares re-reading it without growing for ever under streamed edits.
const CACHE_LIMIT = 2000;
const readCache = new Map<string, Evaluator>();

/** Reads an expression once; the result evaluates it as `resolve` would. */
export function compileExpr(src: string): Evaluator {
  let ev = readCache.get(src);
  if (!ev) {
    if (readCache.size >= CACHE_LIMIT) readCache.clear();
    ev = read(src);
    readCache.set(src, ev);
  }
  return ev;
}

/** Evaluates one expression against `vals`; undefined when it cannot be read. */
export function resolve(vals: unknown, src: string): unknown {
  return compileExpr(src)(vals);
}

/**
 * Reads a path such as `a.b`, `items.0.name` or `rows[$index]`; a bracket's inside is a whole
 * expression read against the root scope. Any other character makes the value undefined.
 */
export function resolvePath(vals: unknown, expr: string): unknown {
  return readPath(expr)(vals);
}

function matchingBracket(s: string, open: number): number {
  let depth = 0;
  for (let i = open; i < s.length; i++) {
    if (s[i] === "[") depth++;
    else if (s[i] === "]" && --depth === 0) return i;
  }
  return -1;
}
