import { describe, expect, it } from "vitest";
import type { Doc } from "../../documents";
import { saveResponseAsDoc, type SaveResponseAsDocDeps } from "./saveResponseAsDoc";

function harness(existing: string[] = [], fail = false) {
  const docs = existing.map((relpath) => ({ relpath }) as Doc);
  const created: Array<[string, string]> = [];
  const toasts: string[] = [];
  const deps: SaveResponseAsDocDeps = {
    workspacePath: () => "/ws",
    docs: () => docs,
    createFolder: async () => undefined,
    createDoc: async (_ws, relpath, raw) => {
      if (fail) throw new Error("exists");
      created.push([relpath, raw]);
      return { relpath, raw } as Doc;
    },
    applyExternalChange: (doc) => void docs.push(doc),
    toast: { show: (m, icon) => void toasts.push(`${icon}:${m}`), error: (m) => void toasts.push(`error:${m}`) },
    newId: () => "12345678-aaaa",
  };
  return { deps, created, toasts, docs };
}

describe("Save as doc", () => {
  it("saves the output as a responses document, and a second save beside it", async () => {
    const h = harness();
    const card = { title: "Plan it", output: "The plan" };
    expect(await saveResponseAsDoc(card, h.deps)).toBe("responses/plan-it-response.md");
    expect(h.created[0][1]).toBe('---\ntitle: "Plan it — response"\ntype: responses\nstatus: draft\n---\n\n# Plan it — response\n\nThe plan\n');
    expect(await saveResponseAsDoc(card, h.deps)).toBe("responses/plan-it-response-12345678.md");
    expect(h.toasts).toEqual(["save:Saved response to documents", "save:Saved response to documents"]);
  });

  it("does nothing without output and reports a failure", async () => {
    const h = harness([], true);
    expect(await saveResponseAsDoc({ title: "", output: "" }, h.deps)).toBeUndefined();
    expect(await saveResponseAsDoc({ title: "", output: "x" }, h.deps)).toBeUndefined();
    expect(h.toasts).toEqual(["error:exists"]);
  });
});
