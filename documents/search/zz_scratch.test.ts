import { it, expect } from "vitest";
import { genWorkspace, editWorkspace, seededRng } from "../testing/genWorkspace";
import { findDuplicates, findDuplicatesPlain } from "../duplicates/duplicates";
import { linkGraph, linkGraphPlain } from "../links/graph";
it("bench", () => {
  const docs = genWorkspace({ seed: 1, docs: 1000 });
  let t = performance.now(); const a = findDuplicatesPlain(docs); console.log("plain", performance.now() - t);
  t = performance.now(); const b = findDuplicates(docs); console.log("fast", performance.now() - t);
  const docs2 = editWorkspace(docs, seededRng(3), 3);
  t = performance.now(); const c = findDuplicates(docs2); console.log("fast2", performance.now() - t);
  expect(b).toEqual(a);
  console.log(a.groups.length, a.totalRedundantWords);
  t = performance.now(); const g1 = linkGraphPlain(docs); console.log("gplain", performance.now() - t);
  t = performance.now(); const g2 = linkGraph(docs); console.log("gfast", performance.now() - t);
  expect(g2).toEqual(g1); console.log(g1.links.length);
});
