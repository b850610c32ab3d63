// The term tree the index expands prefix and fuzzy queries with: MiniSearch's own
// radix tree, with the terms in the order `addAll` inserts them. That order
// decides the tree's shape of child lists, and so the order in which matches come
// out, which decides how scores add up and how ties fall.
//
// Building it is the slow part of a rebuild with a large vocabulary, and one new
// word in one document moves that word's place in the order. The tree is
// therefore kept as one subtree per first character: a subtree changes only when
// the order of its own terms changes, and the root's entries stand in the order
// in which each subtree last replaced its root entry, as in the single tree.
import SearchableMap from "minisearch/SearchableMap";

type RadixTree = NonNullable<ConstructorParameters<typeof SearchableMap<number>>[0]>;

interface Subtree {
  /** Term ids in insertion order. */
  terms: Int32Array;
  /** A root holding this subtree's single entry (an edge, or the leaf of the empty term). */
  root: Map<string, unknown>;
  tree: SearchableMap<number>;
  /** Index in `terms` of the term whose insertion last replaced the root entry. */
  lastRootChange: number;
}

function rootKey(root: Map<string, unknown>): string | undefined {
  return root.keys().next().value;
}

function insert(subtree: Subtree, words: readonly string[], from: number): void {
  let key = rootKey(subtree.root);
  for (let i = from; i < subtree.terms.length; i++) {
    const term = subtree.terms[i];
    subtree.tree.set(words[term], term);
    // Splitting the root edge re-inserts it under a shorter label, at the end of the root.
    const now = rootKey(subtree.root);
    if (now !== key) {
      key = now;
      subtree.lastRootChange = i;
    }
  }
}

function newSubtree(terms: Int32Array, words: readonly string[]): Subtree {
  const root = new Map<string, unknown>();
  const subtree: Subtree = { terms, root, tree: new SearchableMap<number>(root as RadixTree), lastRootChange: 0 };
  insert(subtree, words, 0);
  return subtree;
}

function startsWith(list: Int32Array, head: Int32Array): boolean {
  if (head.length > list.length) return false;
  for (let i = 0; i < head.length; i++) if (list[i] !== head[i]) return false;
  return true;
}

export class TermTrees {
  private subtrees = new Map<string, Subtree>();

  /**
   * The tree a fresh MiniSearch would hold after inserting `order` (term ids,
   * `words` their texts), reusing every subtree whose terms came in unchanged.
   */
  build(order: Int32Array, words: readonly string[]): SearchableMap<number> {
    const groups = new Map<string, number[]>();
    const position = new Map<number, number>();
    order.forEach((term, i) => {
      position.set(term, i);
      // The tree compares UTF-16 units, so the first unit names the subtree.
      const first = words[term].slice(0, 1);
      let group = groups.get(first);
      if (!group) groups.set(first, (group = []));
      group.push(term);
    });
    const next = new Map<string, Subtree>();
    for (const [first, group] of groups) {
      const terms = Int32Array.from(group);
      const known = this.subtrees.get(first);
      let subtree: Subtree;
      if (known && startsWith(terms, known.terms)) {
        // The same terms in the same order, perhaps with more after them: the tree
        // of the longer list is the known tree with the rest inserted.
        subtree = known;
        const from = known.terms.length;
        subtree.terms = terms;
        insert(subtree, words, from);
      } else {
        subtree = newSubtree(terms, words);
      }
      next.set(first, subtree);
    }
    this.subtrees = next;
    const at = (s: Subtree) => position.get(s.terms[s.lastRootChange]) ?? 0;
    const root = new Map<string, unknown>();
    for (const subtree of [...next.values()].sort((a, b) => at(a) - at(b))) {
      for (const [key, child] of subtree.root) root.set(key, child);
    }
    return new SearchableMap<number>(root as RadixTree);
  }
}
