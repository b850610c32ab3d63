// The term store of the search index, in place of the library's own radix tree.
//
// The library's tree keeps each node's children in a Map that it scans key by key to
// find the child for the next character. Text in Latin letters gives a root of a few
// dozen children; CJK text gives one child per distinct first character (thousands),
// and every token of every document then pays a scan of them while it is added. This
// store answers the same operations with the same results: an exact-term Map for the
// lookups that adding and removing make per token, and a radix tree whose children are
// found by their first character for prefix and fuzzy matches. Only the order in which
// matching terms are listed differs from the library's tree.

interface TermNode<T> {
  /** The edge into this node: the characters between its parent and itself. */
  label: string;
  /** The value of the term that ends here, if one does. */
  value: T | undefined;
  /** Children by the first character of their label. */
  kids: Map<string, TermNode<T>> | null;
}

const node = <T>(label: string, value: T | undefined): TermNode<T> => ({ label, value, kids: null });

// A token is a slice of its document's text, and a slice shares the text's storage: a
// term kept as a key would keep the whole document alive. New terms are copied out.
const own = (term: string): string => (term + " ").slice(0, -1);

function commonLength(a: string, aFrom: number, b: string): number {
  const n = Math.min(a.length - aFrom, b.length);
  let k = 0;
  while (k < n && a.charCodeAt(aFrom + k) === b.charCodeAt(k)) k++;
  return k;
}

/** A Map from terms to values with the prefix and fuzzy look-ups the search index asks of its term store. */
export class TermMap<T> {
  readonly #terms = new Map<string, T>();
  readonly #root: TermNode<T> = node<T>("", undefined);

  get size(): number {
    return this.#terms.size;
  }

  get(term: string): T | undefined {
    return this.#terms.get(term);
  }

  has(term: string): boolean {
    return this.#terms.has(term);
  }

  /** The value of `term`, made by `initial` and stored first when there is none. */
  fetch(term: string, initial: () => T): T {
    let value = this.#terms.get(term);
    if (value === undefined) {
      value = initial();
      this.set(term, value);
    }
    return value;
  }

  set(term: string, value: T): this {
    const key = this.#terms.has(term) ? term : own(term);
    this.#terms.set(key, value);
    this.#insert(key, value);
    return this;
  }

  delete(term: string): boolean {
    if (!this.#terms.delete(term)) return false;
    this.#remove(term);
    return true;
  }

  clear(): void {
    this.#terms.clear();
    this.#root.kids = null;
    this.#root.value = undefined;
  }

  entries(): IterableIterator<[string, T]> {
    return this.#terms.entries();
  }

  [Symbol.iterator](): IterableIterator<[string, T]> {
    return this.#terms.entries();
  }

  /** Every term that starts with `prefix`, `prefix` itself included, with its value. */
  atPrefix(prefix: string): Iterable<[string, T]> {
    let at = this.#root;
    let pos = 0;
    let path = "";
    while (pos < prefix.length) {
      const child = at.kids?.get(prefix[pos]);
      if (!child) return [];
      const k = commonLength(prefix, pos, child.label);
      // The prefix ends inside the child's label: the whole subtree below it matches.
      if (pos + k === prefix.length) {
        path += child.label;
        at = child;
        break;
      }
      if (k < child.label.length) return [];
      path += child.label;
      pos += k;
      at = child;
    }
    const out: [string, T][] = [];
    collect(at, path, out);
    return out;
  }

  /**
   * Terms within `maxDistance` edits of `query`, each with its value and distance. The
   * distances are the library's: the same banded Levenshtein table, filled one row per
   * character of the term, so a term matches here exactly when it matches there.
   */
  fuzzyGet(query: string, maxDistance: number): Map<string, [T, number]> {
    const results = new Map<string, [T, number]>();
    const n = query.length + 1;
    const m = n + maxDistance;
    const matrix = new Uint8Array(m * n).fill(maxDistance + 1);
    for (let j = 0; j < n; ++j) matrix[j] = j;
    for (let i = 1; i < m; ++i) matrix[i * n] = i;
    const codes = Array.from({ length: query.length }, (_, j) => query.charCodeAt(j));
    fuzzyWalk(this.#root, query, codes, maxDistance, results, matrix, 1, n, "");
    return results;
  }

  #insert(term: string, value: T): void {
    let at = this.#root;
    let pos = 0;
    for (;;) {
      if (pos === term.length) {
        at.value = value;
        return;
      }
      const first = term[pos];
      const child = at.kids?.get(first);
      if (!child) {
        (at.kids ??= new Map()).set(first, node(term.slice(pos), value));
        return;
      }
      const k = commonLength(term, pos, child.label);
      if (k < child.label.length) {
        // Split the edge where the term leaves it.
        const middle = node<T>(child.label.slice(0, k), undefined);
        child.label = child.label.slice(k);
        middle.kids = new Map([[child.label[0], child]]);
        at.kids!.set(first, middle);
        at = middle;
      } else {
        at = child;
      }
      pos += k;
    }
  }

  #remove(term: string): void {
    const path: TermNode<T>[] = [this.#root];
    let at = this.#root;
    let pos = 0;
    while (pos < term.length) {
      const child = at.kids?.get(term[pos]);
      if (!child) return;
      pos += child.label.length;
      at = child;
      path.push(at);
    }
    at.value = undefined;
    // Drop the emptied leaf, then fold a node left with one child and no value into that child.
    for (let d = path.length - 1; d > 0; d--) {
      const here = path[d];
      const parent = path[d - 1];
      if (here.value !== undefined) break;
      const count = here.kids?.size ?? 0;
      if (count === 0) {
        parent.kids!.delete(here.label[0]);
        if (parent.kids!.size === 0) parent.kids = null;
        continue;
      }
      if (count === 1) {
        const only = here.kids!.values().next().value as TermNode<T>;
        only.label = here.label + only.label;
        parent.kids!.set(only.label[0], only);
      }
      break;
    }
  }
}

function collect<T>(at: TermNode<T>, path: string, out: [string, T][]): void {
  if (at.value !== undefined) out.push([path, at.value]);
  if (at.kids) for (const kid of at.kids.values()) collect(kid, path + kid.label, out);
}

// The library's banded edit-distance walk, over this tree.
function fuzzyWalk<T>(
  at: TermNode<T>,
  query: string,
  codes: readonly number[],
  maxDistance: number,
  results: Map<string, [T, number]>,
  matrix: Uint8Array,
  m: number,
  n: number,
  prefix: string,
): void {
  if (at.value !== undefined) {
    const distance = matrix[m * n - 1];
    if (distance <= maxDistance) results.set(prefix, [at.value, distance]);
  }
  if (!at.kids) return;
  // Every row is filled: a longer term is more than `maxDistance` edits away.
  if (m >= n + maxDistance) return;
  let kids: Iterable<TermNode<T>> = at.kids.values();
  const bandMin = Math.max(0, m - maxDistance - 1);
  const bandMax = Math.min(n - 1, m + maxDistance);
  if (m > maxDistance) {
    let least = maxDistance + 1;
    for (let j = bandMin, prev = (m - 1) * n; j <= bandMax; j++) least = Math.min(least, matrix[prev + j]);
    // Past the reach of deletions, only a character of the query in the band can keep the
    // next row within reach: the children starting with one are looked up, not scanned (a
    // CJK workspace puts tens of thousands under one node).
    if (least + 1 > maxDistance) {
      const picked: TermNode<T>[] = [];
      for (let j = bandMin; j < bandMax; j++) {
        const kid = at.kids.get(query[j]);
        if (kid && !picked.includes(kid)) picked.push(kid);
      }
      kids = picked;
    }
  }
  kids: for (const kid of kids) {
    const key = kid.label;
    let i = m;
    for (let pos = 0; pos < key.length; ++pos, ++i) {
      // Character codes: reading a character as a string makes a new string for most scripts.
      const char = key.charCodeAt(pos);
      const thisRowOffset = n * i;
      const prevRowOffset = thisRowOffset - n;
      let minDistance = matrix[thisRowOffset];
      const jmin = Math.max(0, i - maxDistance - 1);
      const jmax = Math.min(n - 1, i + maxDistance);
      for (let j = jmin; j < jmax; ++j) {
        const different = char !== codes[j];
        const rpl = matrix[prevRowOffset + j] + +different;
        const del = matrix[prevRowOffset + j + 1] + 1;
        const ins = matrix[thisRowOffset + j] + 1;
        const dist = (matrix[thisRowOffset + j + 1] = Math.min(rpl, del, ins));
        if (dist < minDistance) minDistance = dist;
      }
      if (minDistance > maxDistance) continue kids;
    }
    fuzzyWalk(kid, query, codes, maxDistance, results, matrix, i, n, prefix + key);
  }
}
