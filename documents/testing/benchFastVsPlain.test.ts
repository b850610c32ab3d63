import { expect, it } from "vitest";
import { benchFastVsPlain } from "./benchFastVsPlain";
import { genWorkspace } from "./genWorkspace";

it("reports every case with both forms agreeing", () => {
  const cases = benchFastVsPlain(genWorkspace({ seed: 5, docs: 40, docChars: 800, sharedParagraphRate: 0.4 }), { repeat: 1 });
  expect(cases.map((c) => c.name)).toHaveLength(7);
  for (const c of cases) expect(c, c.name).toMatchObject({ same: true });
});

it("generates the same workspace for the same seed", () => {
  const a = genWorkspace({ seed: 3, docs: 10 });
  expect(genWorkspace({ seed: 3, docs: 10 })).toEqual(a);
  expect(new Set(a.map((d) => d.relpath)).size).toBe(10);
  expect(a.every((d) => (d.raw.match(/\[\[/g) ?? []).length >= 10)).toBe(true);
});
