// @vitest-environment jsdom
import { expect, it } from "vitest";
import { renderHook } from "@testing-library/react";
import { buildDoc, type Doc } from "../model/doc";
import { useLinkResolver } from "./useLinkResolver";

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
