// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useActiveProductStore, useWorkspaceStore } from "../../ui/stores";
import { useReleasesStore } from "../stores";
import { taskBoardInspectorPanel } from "./boardPanel";

afterEach(cleanup);

describe("taskBoardInspectorPanel", () => {
  it("loads the board on first draw and hands it the openers", async () => {
    useWorkspaceStore.setState({ workspace: { path: "/w", name: "w" } });
    useActiveProductStore.setState({ byWorkspace: { "/w": "p" } });
    const release = { id: "r", productId: "p", version: "2.0.0", status: "in-progress", items: [], createdAt: 0, order: 1 };
    useReleasesStore.getState().setItems([release] as never[]);
    const opens = { onOpenTask: vi.fn(), onOpenRelease: vi.fn(), onOpenFeature: vi.fn() };
    // The board's module is read first, so a slow transform on a busy machine is no part of the wait.
    await import("./TaskBoardPanel");
    const panel = taskBoardInspectorPanel(opens);
    expect([panel.id, panel.label]).toEqual(["board", "Board"]);
    render(<ServicesProvider services={{} as Services}>{panel.render()}</ServicesProvider>);
    fireEvent.click(await screen.findByText("v2.0.0"));
    expect(opens.onOpenRelease).toHaveBeenCalledWith("r");
  });
});
