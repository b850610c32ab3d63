import { describe, expect, it } from "vitest";
import { CompactMap, CompactSet } from "./compactMap";

/** A small generator, so a failing sequence can be run again. */
function rng(seed: number) {
  let s = seed >>> 0;
  return () => ((s = (Math.imul(s, 1664525) + 1013904223) >>> 0) / 2 ** 32);
}

describe("CompactMap", () => {
  it.each([1, 2, 3])("answers as a Map does through sets, replacements and deletes (seed %i)", (seed) => {
    const random = rng(seed);
    // Few distinct keys, so the same ones are set, replaced and taken out again and again; in
    // several scripts and outside the basic plane.
    const keys = Array.from({ length: 300 }, (_, i) => [`note-${i}`, `заметка ${i}`, `路线图${i}`, "", `😀${i}`][i % 5]);
    const map = new CompactMap<number>();
    const model = new Map<string, number>();
    for (let step = 0; step < 5000; step++) {
      const key = keys[Math.floor(random() * keys.length)];
      if (random() < 0.4) expect(map.delete(key)).toBe(model.delete(key));
      else {
        map.set(key, step);
        model.set(key, step);
      }
      if (step % 500 === 0) {
        expect(map.size).toBe(model.size);
        expect([...map.keys()]).toEqual([...model.keys()]);
        expect([...map.values()]).toEqual([...model.values()]);
      }
    }
    for (const key of [...keys, "absent"]) {
      expect(map.get(key)).toBe(model.get(key));
      expect(map.has(key)).toBe(model.has(key));
    }
  });

  it("gives a clone of its own, and lets entries be taken out while it goes through them", () => {
    const map = new CompactMap<string>(2);
    for (const key of ["a", "b", "c"]) map.set(key, key.toUpperCase());
    const copy = map.clone();
    copy.set("d", "D").delete("a");
    expect([...map.keys()]).toEqual(["a", "b", "c"]);
    expect([...copy.values()]).toEqual(["B", "C", "D"]);
    // Taken out as they are gone through, which shrinks the table on the way.
    for (let i = 0; i < 40; i++) map.set(`k${i}`, "");
    const seen: string[] = [];
    for (const key of map.keys()) {
      seen.push(key);
      if (key !== "k39") map.delete(key);
      // One taken out ahead of the walk, after the table was rebuilt.
      if (key === "k30") map.delete("k35");
    }
    expect(seen).toEqual(["a", "b", "c", ...Array.from({ length: 40 }, (_, i) => `k${i}`).filter((k) => k !== "k35")]);
    expect([...map.keys()]).toEqual(["k39"]);
  });

  it("sets strings like a Set", () => {
    const set = new CompactSet();
    set.add("x").add("x").add("y");
    expect([set.size, set.has("x"), set.delete("x"), set.has("x"), set.delete("x")]).toEqual([2, true, true, false, false]);
  });
});
