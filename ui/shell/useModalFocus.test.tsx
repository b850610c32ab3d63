// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { useModalFocus } from "./useModalFocus";

function Modal({ name, fields, children }: { name: string; fields: boolean; children?: React.ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  useModalFocus(ref);
  return (
    <div ref={ref} role="dialog" aria-label={name}>
      <button type="button">{name} close</button>
      {fields && <input aria-label={`${name} field`} />}
      {children}
      <button type="button">{name} last</button>
    </div>
  );
}

function Page({ fields = true }: { fields?: boolean }) {
  const [open, setOpen] = useState(0);
  return (
    <>
      <button type="button" onClick={() => setOpen(1)}>
        opener
      </button>
      <button type="button" onClick={() => setOpen(0)}>
        behind
      </button>
      {open > 0 && (
        <Modal name="outer" fields={fields}>
          <button type="button" onClick={() => setOpen(2)}>
            stack
          </button>
          {open === 2 && <Modal name="inner" fields={false} />}
        </Modal>
      )}
      <button type="button" onClick={() => setOpen((n) => (n === 2 ? 1 : 0))}>
        back
      </button>
    </>
  );
}

const tab = (shiftKey = false) => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Tab", shiftKey });
const active = () => (document.activeElement as HTMLElement).getAttribute("aria-label") ?? document.activeElement?.textContent;

afterEach(cleanup);

describe("modal focus", () => {
  it("takes focus into its first field, wraps Tab both ways and gives focus back on closing", () => {
    render(<Page />);
    const opener = screen.getByText("opener");
    opener.focus();
    fireEvent.click(opener);
    expect(active()).toBe("outer field");
    screen.getByText("outer last").focus();
    tab();
    expect(active()).toBe("outer close");
    tab(true);
    expect(active()).toBe("outer last");
    // Focus that got out (a click behind the scrim) comes back in with the next Tab.
    screen.getByText("behind").focus();
    tab();
    expect(active()).toBe("outer close");
    act(() => screen.getByText("outer close").focus());
    fireEvent.click(screen.getByText("back"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("focuses the dialog itself when it has no field, and a modal over it takes Tab until it closes", () => {
    render(<Page fields={false} />);
    screen.getByText("opener").focus();
    fireEvent.click(screen.getByText("opener"));
    expect(document.activeElement).toBe(screen.getByRole("dialog", { name: "outer" }));
    const stack = screen.getByText("stack");
    stack.focus();
    fireEvent.click(stack);
    expect(document.activeElement).toBe(screen.getByRole("dialog", { name: "inner" }));
    screen.getByText("inner last").focus();
    tab();
    expect(active()).toBe("inner close");
    fireEvent.click(screen.getByText("back"));
    // The inner one gave focus back to its opener; the outer one has Tab again.
    expect(document.activeElement).toBe(stack);
    screen.getByText("outer last").focus();
    tab();
    expect(active()).toBe("outer close");
  });

  it("takes focus back when the control holding it goes away inside the modal", async () => {
    function Sections() {
      const ref = useRef<HTMLDivElement>(null);
      const [tab, setTab] = useState("a");
      useModalFocus(ref);
      return (
        <div ref={ref} role="dialog" aria-label="sections">
          <button type="button" onClick={() => setTab("b")}>
            switch
          </button>
          {tab === "a" && <input aria-label="a field" />}
        </div>
      );
    }
    render(<Sections />);
    expect(active()).toBe("a field");
    await act(async () => {
      fireEvent.click(screen.getByText("switch"));
      await Promise.resolve();
    });
    expect(document.activeElement).toBe(screen.getByRole("dialog"));
  });
});
