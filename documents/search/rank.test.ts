import { expect, it } from "vitest";
import { seededRng } from "../testing/genWorkspace";
import { rankDescending } from "./rank";

const stable = (scores: Float64Array) => [...scores.keys()].sort((a, b) => scores[b] - scores[a] || a - b);

it.each([
  ["many ties", (r: number) => 1 + Math.floor(r * 4) / 3],
  ["spread values", (r: number) => r * 1e6 + 1e-9],
  ["tiny and huge", (r: number) => (r < 0.5 ? r * 1e-300 + 5e-324 : r * 1e300)],
  ["zeros and negatives", (r: number) => Math.round((r - 0.3) * 3)],
])("orders like a stable descending sort: %s", (_label, value) => {
  const rng = seededRng(7);
  for (const n of [0, 1, 2, 7, 300]) {
    const scores = Float64Array.from({ length: n }, () => value(rng()));
    expect([...rankDescending(scores)]).toEqual(stable(scores));
  }
});
