// The full icon set, fetched once per window on first need (a lazy chunk), with the search the
// icon picker runs over it.
import { useEffect, useState } from "react";

export type IconNode = ReadonlyArray<readonly [string, Readonly<Record<string, string>>]>;

export interface IconLibrary {
  /** Every icon name, sorted by UTF-16 code units. */
  names: string[];
  nodes: ReadonlyMap<string, IconNode>;
  /** Search words per name; every name has an entry. */
  tags: ReadonlyMap<string, readonly string[]>;
}

export interface IconSetParts {
  nodes(): Promise<Record<string, IconNode>>;
  /** Search words by name; the icon package ships none, so names alone may be all there is. */
  tags(): Promise<Record<string, readonly string[]>>;
}

const FILE_NAME = /\/([^/]+)\.mjs$/;

/** The icon package's own files, one module per icon named by its file. */
export const packageIconSet: IconSetParts = {
  async nodes() {
    const { ICON_MODULES } = await import("./iconSet");
    const out: Record<string, IconNode> = {};
    for (const [file, node] of Object.entries(ICON_MODULES)) {
      const name = FILE_NAME.exec(file)?.[1];
      if (name) out[name] = node;
    }
    return out;
  },
  async tags() {
    return {};
  },
};

let library: IconLibrary | null = null;
let pending: Promise<IconLibrary> | null = null;

function build(nodes: Record<string, IconNode>, tags: Record<string, readonly string[]>): IconLibrary {
  const names = Object.keys(nodes).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  const tagMap = new Map<string, readonly string[]>();
  for (const name of names) tagMap.set(name, Array.isArray(tags[name]) ? tags[name] : []);
  return { names, nodes: new Map(Object.entries(nodes)), tags: tagMap };
}

/**
 * One shared load for the window's life. A failed load is kept and never retried, so icons
 * outside the built-in set stay blank rather than refetching on every draw.
 */
export function loadIconLibrary(parts: IconSetParts = packageIconSet): Promise<IconLibrary> {
  if (library) return Promise.resolve(library);
  pending ??= Promise.all([parts.nodes(), parts.tags()]).then(([nodes, tags]) => (library = build(nodes, tags)));
  return pending;
}

/** The loaded library, or null before it has arrived. */
export function getIconLibrary(): IconLibrary | null {
  return library;
}

/**
 * The loaded library for a component that needs it (`wanted`): starts or joins the load and
 * re-renders once it arrives; an answer for a caller that has gone or changed is dropped.
 */
function useLibrary(wanted: unknown): IconLibrary | null {
  const [, arrived] = useState(0);
  useEffect(() => {
    if (!wanted || library) return;
    let live = true;
    loadIconLibrary().then(
      () => live && arrived((n) => n + 1),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [wanted]);
  return library;
}

/** The full set for the icon picker; null until it has loaded. */
export function useIconLibrary(): IconLibrary | null {
  return useLibrary(true);
}

/** A name's drawing from the full set, or null. */
export function useIconNode(name: string | null): IconNode | null {
  const lib = useLibrary(name);
  return name && lib ? (lib.nodes.get(name) ?? null) : null;
}

/**
 * Names matching a query: equal (rank 0), starting with it (1), containing it (2), or with a tag
 * containing it (3); by rank, then in collation order. A blank query gives every name in order.
 */
export function searchIcons(lib: IconLibrary, query: string): string[] {
  const q = query.trim().toLowerCase();
  if (q === "") return lib.names.slice();
  const ranked: Array<{ name: string; rank: number }> = [];
  for (const name of lib.names) {
    let rank = -1;
    if (name === q) rank = 0;
    else if (name.startsWith(q)) rank = 1;
    else if (name.includes(q)) rank = 2;
    else if ((lib.tags.get(name) ?? []).some((tag) => tag.includes(q))) rank = 3;
    if (rank >= 0) ranked.push({ name, rank });
  }
  return ranked.sort((a, b) => a.rank - b.rank || a.name.localeCompare(b.name)).map((r) => r.name);
}

/** Test hook: forget the loaded set. */
export function resetIconLibraryForTests(): void {
  library = null;
  pending = null;
}
