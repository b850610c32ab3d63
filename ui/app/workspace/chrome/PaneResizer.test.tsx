// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { createLayoutStore } from "../../../stores/preferences";
import { createSettingsStorage } from "../../../stores/settingsStorage";
import { PaneResizer } from "./PaneResizer";

function Harness({ store, side }: { store: ReturnType<typeof createLayoutStore>; side: "left" | "right" }) {
  const width = store((s) => (side === "left" ? s.leftWidth : s.rightWidth));
  const set = store((s) => (side === "left" ? s.setLeftWidth : s.setRightWidth));
  return <PaneResizer side={side} width={width} onResize={set} />;
}

afterEach(cleanup);

describe("PaneResizer", () => {
  it.each([
    ["left", "Resize library", 2000, 480],
    ["left", "Resize library", -2000, 200],
    ["left", "Resize library", 10.6, 275],
    ["right", "Resize inspector", 2000, 240],
    ["right", "Resize inspector", -2000, 520],
  ] as const)("dragging the %s handle by %d stops at the store's bound", (side, label, dx, width) => {
    const store = createLayoutStore(createSettingsStorage({ readSettings: async () => null, writeSettings: async () => undefined }));
    render(<Harness store={store} side={side} />);
    const handle = screen.getByRole("separator", { name: label });
    act(() => void fireEvent.pointerDown(handle, { button: 0, clientX: 500, pointerId: 1 }));
    expect(document.body.classList.contains("resizing-pane")).toBe(true);
    act(() => void fireEvent.pointerMove(handle, { clientX: 500 + dx, pointerId: 1 }));
    const state = store.getState();
    expect(side === "left" ? state.leftWidth : state.rightWidth).toBe(width);
    act(() => void fireEvent.pointerUp(handle, { pointerId: 1 }));
    expect(document.body.classList.contains("resizing-pane")).toBe(false);
    act(() => void fireEvent.pointerMove(handle, { clientX: 0, pointerId: 1 }));
    expect(side === "left" ? store.getState().leftWidth : store.getState().rightWidth).toBe(width);
  });

  it("ignores other buttons and clears the drag mark when unmounted mid-drag", () => {
    const seen: number[] = [];
    const { unmount } = render(<PaneResizer side="left" width={300} onResize={(w) => void seen.push(w)} />);
    const handle = screen.getByRole("separator");
    fireEvent.pointerDown(handle, { button: 2, clientX: 10 });
    fireEvent.pointerMove(handle, { clientX: 50 });
    expect(seen).toEqual([]);
    fireEvent.pointerDown(handle, { button: 0, clientX: 10 });
    unmount();
    expect(document.body.classList.contains("resizing-pane")).toBe(false);
  });
});
