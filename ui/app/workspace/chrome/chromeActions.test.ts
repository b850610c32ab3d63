import { describe, expect, it, vi } from "vitest";
import { addNew, openWorkspaceInNewWindow, type AddNewDeps, type AddNewKind } from "./chromeActions";

function recorder() {
  const calls: string[] = [];
  const deps: AddNewDeps = {
    goToTool: (tool) => void calls.push(`tool ${tool}`),
    navigate: (tool) => void calls.push(`navigate ${tool}`),
    setSegment: (segment) => void calls.push(`segment ${segment}`),
    openNewIdea: () => void calls.push("new idea"),
    request: (kind) => void calls.push(`request ${kind}`),
  };
  return { calls, deps };
}

describe("addNew", () => {
  it.each<[AddNewKind, string[]]>([
    ["idea", ["tool inbox", "new idea"]],
    ["bug", ["segment bugs", "navigate tasks", "request bug"]],
    ["feature", ["tool features", "request feature"]],
    ["task", ["tool tasks", "request task"]],
    ["note", ["tool notes", "request note"]],
  ])("%s opens its tool, then asks for the create dialog", (kind, expected) => {
    const { calls, deps } = recorder();
    addNew(kind, deps);
    expect(calls).toEqual(expected);
  });
});

describe("openWorkspaceInNewWindow", () => {
  type Pick = () => Promise<{ path: string; name: string } | null>;
  const denied: Pick = async () => {
    throw new Error("scope denied");
  };
  it.each<[string, Pick, string[], string[]]>([
    ["a chosen folder opens in a further window", async () => ({ path: "/p/other", name: "other" }), ["/p/other"], []],
    ["a cancelled dialog does nothing", async () => null, [], []],
    ["a dialog failure shows its text", denied, [], ["scope denied"]],
  ])("%s", async (_name, openWorkspace, windows, errors) => {
    const openNewWindow = vi.fn(async (_path?: string) => undefined);
    const toast = vi.fn();
    await openWorkspaceInNewWindow({ openWorkspace, openNewWindow }, toast);
    expect(openNewWindow.mock.calls.map((c) => c[0])).toEqual(windows);
    expect(toast.mock.calls.map((c) => c[0])).toEqual(errors);
  });
});
