import { describe, expect, it, vi } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { buildFlowDoc, createFlowService, type FlowFilePort } from "./flow";
import type { PromptCardRef } from "./graph";

function doc(relpath: string, raw = "text\n"): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

const HEAD = [
  "---",
  "type: notes",
  "title: Flow",
  "pinned: true",
  "generated: vantrel",
  "---",
  "",
  "# Flow",
  "",
  "_Auto-generated map of this workspace. Regenerate from the graph view or the command palette; manual edits are overwritten._",
  "",
];

describe("buildFlowDoc", () => {
  it("writes only the frame for an empty workspace", () => {
    expect(buildFlowDoc([doc("Flow.md")], [])).toBe([...HEAD, "## Prompts", "", "_No prompts yet._", ""].join("\n"));
  });

  it("groups documents by type in the fixed order and cards by stage and order", () => {
    const docs = [
      doc("notes/zeta.md"),
      doc("adr-0002.md"),
      doc("CLAUDE.md"),
      doc("sub/Flow.md"),
      doc("Alpha.markdown"),
      doc("adr-0001.md"),
      doc("Flow.md"),
    ];
    const cards: PromptCardRef[] = [
      { id: "1", title: "Ship", stage: "done", order: 0, contextPaths: ["CLAUDE.md"] },
      { id: "2", title: "Later", stage: "todo", order: 2, contextPaths: [] },
      { id: "3", title: "First", stage: "todo", order: 1, contextPaths: ["notes/zeta.md", "missing.md", "Flow.md", "adr-0001.md"] },
      { id: "4", title: "Maybe", stage: "idea", order: 9, contextPaths: [] },
    ];
    expect(buildFlowDoc(docs, cards)).toBe(
      [
        ...HEAD,
        "## Rules",
        "",
        "- [[CLAUDE]]",
        "",
        "## Decisions (ADR)",
        "",
        "- [[adr-0001]]",
        "- [[adr-0002]]",
        "",
        "## Notes",
        "",
        "- [[Alpha]]",
        "- [[Flow]]",
        "- [[zeta]]",
        "",
        "## Prompts",
        "",
        "- **Maybe** — Idea",
        "- **First** — Todo",
        "  - [[zeta]]",
        "  - [[adr-0001]]",
        "- **Later** — Todo",
        "- **Ship** — Done",
        "  - [[CLAUDE]]",
        "",
      ].join("\n"),
    );
  });
});

describe("flow.regenerate", () => {
  function setup(existing: string | null | Error, answer = true) {
    const written: string[] = [];
    const files: FlowFilePort = {
      exists: async () => existing !== null,
      readText: async () => {
        if (existing instanceof Error) throw existing;
        return existing ?? "";
      },
      writeDoc: async (ws, relpath, text) => {
        written.push(text);
        return buildDoc({ path: `${ws}/${relpath}`, relpath, raw: text });
      },
    };
    const confirm = vi.fn(async () => answer);
    return { service: createFlowService({ files, confirm }), confirm, written };
  }

  it.each([
    ["no file yet", null],
    ["a generated map", "---\ngenerated: vantrel\n---\nold\n"],
  ])("overwrites %s without asking", async (_label, existing) => {
    const { service, confirm, written } = setup(existing);
    const result = await service.regenerate("/ws", [doc("a.md")], []);
    expect(confirm).not.toHaveBeenCalled();
    expect(result?.relpath).toBe("Flow.md");
    expect(result?.pinned).toBe(true);
    expect(written).toHaveLength(1);
  });

  it.each([
    ["the user's own file", "# My flow\n", true],
    ["an unreadable file", new Error("EACCES"), true],
    ["the user's own file (declined)", "---\ngenerated: someone\n---\n", false],
  ])("asks before replacing %s", async (_label, existing, answer) => {
    const { service, confirm, written } = setup(existing, answer);
    const result = await service.regenerate("/ws", [], []);
    expect(confirm).toHaveBeenCalledTimes(1);
    expect(result === null).toBe(!answer);
    expect(written).toHaveLength(answer ? 1 : 0);
  });

  it("passes on a write failure", async () => {
    const files: FlowFilePort = {
      exists: async () => false,
      readText: async () => "",
      writeDoc: async () => {
        throw new Error("disk full");
      },
    };
    await expect(createFlowService({ files, confirm: async () => true }).regenerate("/ws", [], [])).rejects.toThrow("disk full");
  });
});
