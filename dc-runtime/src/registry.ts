// One entry per design component name, and the bump that tells its subscribers to re-render.
import type { RenderFn } from "./types";
import type { LogicClass } from "./logic";

export interface DcEntry {
  html: string;
  tpl: RenderFn | null;
  Logic: LogicClass | null;
  jsStreaming: boolean;
  htmlStreaming: boolean;
  ver: number;
  subs: Set<() => void>;
  fetched: boolean;
  propsMeta?: Record<string, unknown>;
  preview?: Record<string, unknown> | null;
  logicError?: string | null;
  propOverrides?: Record<string, unknown> | null;
  jsSeq?: number;
}

export interface Registry {
  /** The entries by name; it has no prototype, so "constructor" is an ordinary name. */
  entries: Record<string, DcEntry>;
  /** The entry of a name, made on first use. */
  get(name: string): DcEntry;
  /** Raises the entry's `ver`, then calls its subscribers in the order they subscribed. */
  bump(name: string): void;
  bumpAll(): void;
}

function newEntry(): DcEntry {
  return {
    html: "",
    tpl: null,
    Logic: null,
    jsStreaming: false,
    htmlStreaming: false,
    ver: 0,
    subs: new Set(),
    fetched: false,
  };
}

/** An empty registry; entries are made as names are first used and live as long as the page. */
export function createRegistry(): Registry {
  const entries = Object.create(null) as Record<string, DcEntry>;
  const get = (name: string): DcEntry => (entries[name] ??= newEntry());
  const bump = (name: string): void => {
    const entry = get(name);
    entry.ver++;
    // A copy, so a subscriber that (un)subscribes others mid-bump cannot skip or repeat one.
    for (const sub of [...entry.subs]) sub();
  };
  const bumpAll = (): void => {
    for (const name of Object.keys(entries)) bump(name);
  };
  return { entries, get, bump, bumpAll };
}
