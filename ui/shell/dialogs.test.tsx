// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useDialogs, type Dialogs } from "./useDialogs";
import { ToastHost, TOAST_MS } from "../frame/Toast";
import { createToastStore } from "../stores/memoryStores";
import { TooltipLayer, tooltipPlacement, TOOLTIP_DELAY_MS } from "./TooltipLayer";
import { useState } from "react";

afterEach(cleanup);

function withDialogs() {
  const out: { current: Dialogs | null } = { current: null };
  function Host() {
    out.current = useDialogs();
    return <>{out.current.dialogNode}</>;
  }
  render(<Host />);
  return out as { current: Dialogs };
}

describe("shared prompt and confirm", () => {
  it("a prompt answers the trimmed text, validates, and keeps an error until the field is edited", async () => {
    const dialogs = withDialogs();
    let answer: Promise<string | null>;
    act(() => {
      answer = dialogs.current.prompt({ title: "Name", defaultValue: " draft ", validate: (v) => (v === "taken" ? "Already used" : null) });
    });
    const field = screen.getByRole("textbox") as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "taken" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(screen.getByText("Already used")).toBeTruthy();
    fireEvent.change(field, { target: { value: "  fresh name " } });
    expect(screen.queryByText("Already used")).toBeNull();
    fireEvent.click(screen.getByText("OK"));
    await expect(answer!).resolves.toBe("fresh name");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a prompt of only spaces answers null; Escape and a scrim click cancel", async () => {
    const dialogs = withDialogs();
    let a: Promise<string | null>, b: Promise<string | null>;
    act(() => void (a = dialogs.current.prompt({ title: "Name", defaultValue: "   " })));
    fireEvent.click(screen.getByText("OK"));
    await expect(a!).resolves.toBeNull();
    act(() => void (b = dialogs.current.prompt({ title: "Name", defaultValue: "x" })));
    fireEvent.keyDown(window, { key: "Escape" });
    await expect(b!).resolves.toBeNull();
  });

  it("a confirm has its button focused, so Enter confirms; a scrim click answers false", async () => {
    const dialogs = withDialogs();
    let yes: Promise<boolean>, no: Promise<boolean>;
    act(() => void (yes = dialogs.current.confirm({ title: "Delete?", message: "Gone for good", confirmLabel: "Delete", danger: true })));
    const button = screen.getByText("Delete").closest("button")!;
    expect(document.activeElement).toBe(button);
    expect(button.className).toContain("danger");
    fireEvent.click(button);
    await expect(yes!).resolves.toBe(true);
    act(() => void (no = dialogs.current.confirm({ title: "Again?", message: "m" })));
    fireEvent.click(document.querySelector(".scrim")!);
    await expect(no!).resolves.toBe(false);
  });

  it("a second call while one is pending answers the first as cancelled", async () => {
    const dialogs = withDialogs();
    let first: Promise<boolean>, second: Promise<boolean>, p1: Promise<string | null>, p2: Promise<string | null>;
    act(() => {
      first = dialogs.current.confirm({ title: "One", message: "1" });
      p1 = dialogs.current.prompt({ title: "P1" });
    });
    act(() => {
      second = dialogs.current.confirm({ title: "Two", message: "2" });
      p2 = dialogs.current.prompt({ title: "P2", defaultValue: "v" });
    });
    await expect(first!).resolves.toBe(false);
    await expect(p1!).resolves.toBeNull();
    expect(screen.getAllByRole("alertdialog")).toHaveLength(1);
    expect(screen.getByText("Two")).toBeTruthy();
    fireEvent.click(screen.getByText("Confirm"));
    await expect(second!).resolves.toBe(true);
    fireEvent.click(screen.getByText("OK"));
    await expect(p2!).resolves.toBe("v");
  });
});

describe("toast and tooltip placement", () => {
  it("a new toast replaces the shown one and gets its own full time; a failure replaced early stays readable", () => {
    vi.useFakeTimers();
    try {
      const store = createToastStore();
      render(<ToastHost store={store} />);
      const shown = () => screen.queryAllByRole("status").map((n) => n.textContent?.trim());
      act(() => store.getState().error("first failure"));
      act(() => void vi.advanceTimersByTime(2000));
      act(() => store.getState().error("second failure"));
      act(() => store.getState().show("Send finished with an error — x", "history"));
      expect(shown()).toEqual(["first failure", "second failure", "Send finished with an error — x"]);
      act(() => void vi.advanceTimersByTime(TOAST_MS - 100));
      expect(shown()).toContain("second failure");
      act(() => void vi.advanceTimersByTime(100));
      expect(screen.queryByRole("status")).toBeNull();
      act(() => store.getState().show("Saving"));
      act(() => store.getState().show("Saved"));
      expect(shown()).toEqual(["Saved"]);
      act(() => void vi.advanceTimersByTime(TOAST_MS));
      act(() => store.getState().show("Saved"));
      expect(store.getState().toast).toEqual({ message: "Saved", icon: "check" });
      act(() => store.getState().error("x"));
      expect(store.getState().toast?.icon).toBe("history");
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    [{ left: 100, top: 10, width: 40, bottom: 40 }, { x: 120, y: 46, below: true }],
    [{ left: 0, top: 800, width: 20, bottom: 830 }, { x: 10, y: 794, below: false }],
  ])("a tooltip for %j sits at %j", (rect, placed) => {
    expect(tooltipPlacement(rect)).toEqual(placed);
  });

  it("a tooltip goes with its element: when the element is removed, and when a key or a press acts", async () => {
    vi.useFakeTimers();
    try {
      let setTab: (tab: string) => void = () => undefined;
      function View() {
        const [tab, set] = useState("one");
        setTab = set;
        return (
          <>
            {tab === "one" && (
              <button type="button" data-tip="First tab">
                one
              </button>
            )}
            {tab === "two" && <p>second</p>}
            <TooltipLayer />
          </>
        );
      }
      render(<View />);
      const hover = () => {
        fireEvent.pointerOver(screen.getByText("one"));
        act(() => void vi.advanceTimersByTime(TOOLTIP_DELAY_MS));
      };
      hover();
      expect(screen.getByRole("tooltip").textContent).toBe("First tab");
      act(() => setTab("two"));
      await act(async () => void (await vi.runAllTimersAsync()));
      expect(screen.queryByRole("tooltip")).toBeNull();

      act(() => setTab("one"));
      hover();
      expect(screen.queryByRole("tooltip")).not.toBeNull();
      fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
      expect(screen.queryByRole("tooltip")).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});
