import { describe, expect, it } from "vitest";
import { KeyPositions } from "./keyPositions";

describe("KeyPositions", () => {
  it("keeps the first position of each key and answers every key given, as a Map would", () => {
    const keys = Array.from({ length: 3000 }, (_, i) => [`note-${i % 1000}`, `заметка ${i}`, `路线图${i}`, "", "😀" + i][i % 5]);
    const first = new KeyPositions(keys.length);
    const map = new Map<string, number>();
    keys.forEach((key, i) => {
      first.keepFirst(key, i);
      if (!map.has(key)) map.set(key, i);
    });
    for (const key of [...keys, "note-1000", "заметка", "absent"]) expect(first.get(key)).toBe(map.get(key));
  });

  it("refuses more keys than it was made for, rather than looping for ever", () => {
    const first = new KeyPositions(2);
    for (let i = 0; i < 4; i++) first.keepFirst(`k${i}`, i);
    expect(() => first.keepFirst("one more", 9)).toThrow(/full/);
    expect(first.get("k3")).toBe(3);
  });
});
