import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { intBetween, pick, seededRng, type Rng } from "../testing/genWorkspace";
import { FirstByRelpath } from "./firstByRelpath";

const doc = (relpath: string, raw = relpath) => buildDoc({ path: "/ws/" + relpath, relpath, raw });

function plainFirsts(docs: readonly Doc[]): Map<string, Doc> {
  const map = new Map<string, Doc>();
  for (const d of docs) if (!map.has(d.relpath)) map.set(d.relpath, d);
  return map;
}

// The changes the stores make to a list, and a few they never make (a repeated relpath,
// a list changed in place, an unrelated list).
function edit(rng: Rng, list: Doc[], names: readonly string[]): { next: Doc[]; inPlace: boolean } {
  const next = list.slice();
  const at = intBetween(rng, 0, Math.max(0, next.length - 1));
  switch (intBetween(rng, 0, 7)) {
    case 0:
    case 1:
      if (next.length > 0) next[at] = doc(next[at].relpath, "saved " + rng());
      break;
    case 2:
      next.splice(at, 0, doc(pick(rng, names)));
      break;
    case 3:
      next.splice(at, intBetween(rng, 1, 3));
      break;
    case 4:
      if (next.length > 0) next.push(doc(next[at].relpath, "a second record"));
      break;
    case 5:
      return { next: list.map((d) => doc(d.relpath, d.raw)), inPlace: false };
    case 6:
      if (list.length > 0) list[at] = doc(pick(rng, names));
      return { next: list, inPlace: true };
    default:
      return { next: Array.from({ length: intBetween(rng, 0, 8) }, () => doc(pick(rng, names))), inPlace: false };
  }
  return { next, inPlace: false };
}

describe("FirstByRelpath", () => {
  it("follows any sequence of lists like a map made anew, and names every relpath whose first changed", () => {
    for (let seed = 1; seed <= 40; seed++) {
      const rng = seededRng(seed);
      const names = Array.from({ length: 12 }, (_, k) => `notes/n${k}.md`);
      const firsts = new FirstByRelpath();
      let list: Doc[] = names.slice(0, 8).map((n) => doc(n));
      let want = plainFirsts(list);
      firsts.update(list);
      for (let step = 0; step < 60; step++) {
        const before = want;
        const { next } = edit(rng, list, names);
        list = next;
        want = plainFirsts(list);
        const changed = firsts.update(list);
        const context = `seed ${seed}, step ${step}`;
        expect(new Map([...firsts.map.keys()].map((relpath) => [relpath, firsts.map.get(relpath)])), context).toEqual(want);
        expect(new Set(firsts.relpaths()), context).toEqual(new Set(want.keys()));
        if (changed === null) continue;
        for (const relpath of new Set([...before.keys(), ...want.keys()])) {
          if (before.get(relpath) !== want.get(relpath)) expect(changed.has(relpath), `${context}: ${relpath}`).toBe(true);
        }
      }
    }
  });

  it("keeps a map it handed out as it was", () => {
    const [a, b, c] = [doc("a.md"), doc("b.md"), doc("c.md")];
    const firsts = new FirstByRelpath();
    firsts.update([a, b]);
    const lent = firsts.map;
    const saved = doc("b.md", "saved");
    expect(firsts.update([a, saved, c])).toEqual(new Set(["b.md", "c.md"]));
    expect([...lent.values()]).toEqual([a, b]);
    expect([...firsts.map.values()]).toEqual([a, saved, c]);
  });

  it("looks only at the entries that changed", () => {
    const list = Array.from({ length: 1000 }, (_, k) => doc(`n${k}.md`));
    const firsts = new FirstByRelpath();
    firsts.update(list);
    let reads = 0;
    const counted = list.map((d) => {
      const copy = { ...d };
      Object.defineProperty(copy, "relpath", { get: () => (reads++, d.relpath) });
      return copy;
    });
    firsts.update(counted);
    reads = 0;
    const saved = counted.slice();
    saved[500] = doc("n500.md", "saved");
    expect(firsts.update(saved)).toEqual(new Set(["n500.md"]));
    const added = saved.slice();
    added.splice(700, 0, doc("new.md"));
    expect(firsts.update(added)).toEqual(new Set(["new.md"]));
    const removed = added.slice();
    removed.splice(901, 1);
    expect(firsts.update(removed)).toEqual(new Set(["n900.md"]));
    // The one old entry taken out each time.
    expect(reads).toBe(2);
  });
});
