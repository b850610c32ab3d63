import SearchableMap from "minisearch/SearchableMap";
import { expect, it } from "vitest";
import { pick, seededRng, type Rng } from "../testing/genWorkspace";
import { TermTrees } from "./termTree";

/** The tree's whole shape, child order included, as nested entry lists. */
function shape(node: unknown): unknown {
  return node instanceof Map ? [...node].map(([key, child]) => [key, shape(child)]) : node;
}

const treeShape = (map: SearchableMap<number>) => shape((map as unknown as { _tree: unknown })._tree);

function fresh(order: Int32Array, words: readonly string[]): SearchableMap<number> {
  const map = new SearchableMap<number>();
  for (const term of order) map.set(words[term], term);
  return map;
}

function vocabulary(rng: Rng, size: number): string[] {
  // Few letters and shared stems make splits at every depth; "" and astral first units too.
  const stems = ["", "a", "ab", "abc", "b", "ba", "😀", "é"];
  const words = new Set<string>();
  while (words.size < size) {
    let word = pick(rng, stems);
    const extra = Math.floor(rng() * 4);
    for (let i = 0; i < extra; i++) word += pick(rng, ["a", "b", "c"]);
    words.add(word);
  }
  return [...words];
}

it("orders the root by each subtree's last split, as one tree would", () => {
  // "ab" splits the edge "abc" after "b" came in, which moves the a-edge behind the b-edge.
  const words = ["abc", "b", "ab"];
  const order = Int32Array.from([0, 1, 2]);
  expect(treeShape(new TermTrees().build(order, words))).toEqual(treeShape(fresh(order, words)));
});

it.each([
  [1, 8],
  [2, 8],
  [3, 12],
  [4, 120],
  [5, 120],
])("builds the tree a fresh map builds, through reorderings (seed %i, %i words)", (seed, size) => {
  const rng = seededRng(seed);
  const words = vocabulary(rng, size);
  const trees = new TermTrees();
  let order = words.map((_, i) => i).filter(() => rng() < 0.6);
  for (let step = 0; step < 25; step++) {
    const built = trees.build(Int32Array.from(order), words);
    const expected = fresh(Int32Array.from(order), words);
    expect(treeShape(built)).toEqual(treeShape(expected));
    expect([...built.fuzzyGet("ab", 2)]).toEqual([...expected.fuzzyGet("ab", 2)]);
    expect([...built.atPrefix("a")]).toEqual([...expected.atPrefix("a")]);
    // One word moves, appears or goes; sometimes only new words are appended.
    const next = [...order];
    const roll = rng();
    const unused = words.map((_, i) => i).filter((i) => !next.includes(i));
    if (roll < 0.3 && unused.length > 0) next.splice(Math.floor(rng() * (next.length + 1)), 0, pick(rng, unused));
    else if (roll < 0.5 && next.length > 0) next.splice(Math.floor(rng() * next.length), 1);
    else if (roll < 0.7 && unused.length > 0) next.push(pick(rng, unused));
    else if (next.length > 1) next.splice(Math.floor(rng() * next.length), 0, ...next.splice(Math.floor(rng() * next.length), 1));
    order = next;
  }
});
