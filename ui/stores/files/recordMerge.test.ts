import { describe, expect, it } from "vitest";
import { byId, mergeRecords } from "./recordMerge";

type Rec = { id: string; v: number };

/** A small seeded generator, so a failing case can be replayed. */
function random(seed: number) {
  let s = seed >>> 0;
  return (n: number) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

/** Edits one window makes to the records it owns: change, remove, or add new ones. */
function edit(base: Rec[], owned: Set<string>, tag: string, rnd: (n: number) => number) {
  const out: Rec[] = [];
  const removed: string[] = [];
  const changed = new Map<string, number>();
  for (const record of base) {
    if (!owned.has(record.id)) {
      out.push(record);
      continue;
    }
    const what = rnd(3);
    if (what === 0) removed.push(record.id);
    else if (what === 1) {
      const next = { id: record.id, v: record.v + 100 + rnd(50) };
      changed.set(record.id, next.v);
      out.push(next);
    } else out.push(record);
  }
  const added = Array.from({ length: rnd(3) }, (_, i) => ({ id: `${tag}${i}`, v: rnd(1000) }));
  out.splice(rnd(out.length + 1), 0, ...added);
  return { list: out, removed, changed, added };
}

const sorted = (list: Rec[]) => [...list].sort((a, b) => a.id.localeCompare(b.id));

describe("mergeRecords", () => {
  it("gives the same records whichever of two windows saves first, with every change, add and delete of both kept", () => {
    for (let seed = 1; seed <= 300; seed++) {
      const rnd = random(seed);
      const base: Rec[] = Array.from({ length: 1 + rnd(6) }, (_, i) => ({ id: `r${i}`, v: i }));
      // Each record is edited by at most one window: where both edit one, the later save wins.
      const ownedA = new Set(base.filter(() => rnd(2) === 0).map((r) => r.id));
      const ownedB = new Set(base.map((r) => r.id).filter((id) => !ownedA.has(id)));
      const a = edit(base, ownedA, "a", rnd);
      const b = edit(base, ownedB, "b", rnd);

      const aThenB = mergeRecords(base, b.list, mergeRecords(base, a.list, base, byId).items, byId).items;
      const bThenA = mergeRecords(base, a.list, mergeRecords(base, b.list, base, byId).items, byId).items;

      expect(sorted(aThenB), `seed ${seed}`).toEqual(sorted(bThenA));
      const ids = new Set(aThenB.map((r) => r.id));
      for (const id of [...a.removed, ...b.removed]) expect(ids.has(id), `seed ${seed}: ${id} deleted`).toBe(false);
      for (const [id, v] of [...a.changed, ...b.changed]) expect(aThenB.find((r) => r.id === id)?.v, `seed ${seed}`).toBe(v);
      for (const r of [...a.added, ...b.added]) expect(aThenB).toContainEqual(r);
      expect(aThenB.length).toBe(ids.size);
    }
  });

  const base: Rec[] = [
    { id: "x", v: 0 },
    { id: "y", v: 0 },
  ];
  it.each([
    ["both changed a record: this side's version, told as overlapping", [{ id: "x", v: 2 }, { id: "y", v: 0 }], [{ id: "x", v: 1 }, { id: "y", v: 0 }], [{ id: "x", v: 2 }, { id: "y", v: 0 }], ["x"]],
    ["removed here, changed there: removed", [{ id: "y", v: 0 }], [{ id: "x", v: 1 }, { id: "y", v: 0 }], [{ id: "y", v: 0 }], []],
    ["changed here, removed there: the later save keeps it", [{ id: "x", v: 2 }, { id: "y", v: 0 }], [{ id: "y", v: 0 }], [{ id: "x", v: 2 }, { id: "y", v: 0 }], ["x"]],
    ["untouched here, removed there: removed", base, [{ id: "y", v: 0 }], [{ id: "y", v: 0 }], []],
    ["added on both sides: both, this side's after its predecessor", [...base, { id: "m", v: 1 }], [{ id: "t", v: 1 }, ...base], [{ id: "t", v: 1 }, ...base, { id: "m", v: 1 }], []],
  ])("%s", (_name, mine, theirs, items, overlapping) => {
    const result = mergeRecords(base, mine as Rec[], theirs as Rec[], byId);
    expect(result.items).toEqual(items);
    expect(result.overlapping.map((r) => r.id)).toEqual(overlapping);
  });
});
