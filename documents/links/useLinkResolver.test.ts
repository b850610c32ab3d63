// @vitest-environment jsdom
import { expect, it } from "vitest";
import { renderHook } from "@testing-library/react";
import { buildDoc, type Doc } from "../model/doc";
import { useLinkResolver } from "./useLinkResolver";
import { resolveWikilinkPlain } from "./wikilinks";

const doc = (relpath: string, raw: string): Doc => buildDoc({ path: "/ws/" + relpath, relpath, raw });

it("keeps one resolver across prose edits and answers from the latest list", () => {
  const first = [doc("a.md", "one"), doc("docs/b.md", "two")];
  const { result, rerender } = renderHook(({ docs }) => useLinkResolver(docs), { initialProps: { docs: first } });
  const resolver = result.current;
  const edited = [doc("a.md", "one, edited"), first[1]];
  rerender({ docs: edited });
  expect(result.current).toBe(resolver);
  expect(result.current.resolveWikilink("A")).toBe(edited[0]);
  expect(result.current.resolveDocLink("../a.md#x", "docs/b.md")).toBe(edited[0]);
  rerender({ docs: [doc("a.md", "---\ntitle: New\n---\n"), first[1]] });
  expect(result.current).not.toBe(resolver);
  expect(result.current.resolveWikilink("new")?.relpath).toBe("a.md");
});

it.each([
  // A document none of the asked links names is renamed: the same resolver answers.
  { name: "another document renamed", change: (d: Doc[]) => [d[0], d[1], d[3], doc("moved/c.md", "three")], same: true },
  { name: "a new document that no link names", change: (d: Doc[]) => [...d, doc("e.md", "")], same: true },
  // The linked document is renamed: its link breaks, so the links are drawn again.
  { name: "the linked document renamed", change: (d: Doc[]) => [d[0], d[2], d[3], doc("b-renamed.md", "two")], same: false },
  // A link that led nowhere now names a document.
  { name: "a broken link's target created", change: (d: Doc[]) => [...d, doc("missing.md", "")], same: false },
  // Another document now comes first for a name a link uses.
  { name: "a twin placed before the linked one", change: (d: Doc[]) => [doc("x/b.md", ""), ...d], same: false },
])("after $name the resolver is kept: $same, and answers from the new list", ({ change, same }) => {
  const docs = [doc("a.md", "[[b]] [[missing]]"), doc("b.md", "two"), doc("c.md", "three"), doc("d.md", "four")];
  const { result, rerender } = renderHook(({ list }) => useLinkResolver(list), { initialProps: { list: docs } });
  const resolver = result.current;
  resolver.resolveWikilink("b");
  resolver.resolveWikilink("missing");
  const next = change(docs);
  rerender({ list: next });
  expect(result.current === resolver).toBe(same);
  for (const target of ["b", "missing", "c", "moved/c", "b-renamed", "e"]) {
    expect(result.current.resolveWikilink(target)).toBe(resolveWikilinkPlain(target, next));
  }
});
