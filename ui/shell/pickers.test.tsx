// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ColorField, ColorPicker } from "./ColorPicker";
import { IconField } from "./icons";
import { loadIconLibrary } from "./icons";
import { useEscapeKey } from "./useEscapeKey";

afterEach(cleanup);

describe("colour picker", () => {
  it("marks the exact stored colour and offers a custom hex only when it parses", () => {
    const onPick = vi.fn();
    render(<ColorPicker value="var(--sage-500)" onPick={onPick} onClose={() => undefined} />);
    const cells = [...document.querySelectorAll(".color-cell")];
    expect(cells).toHaveLength(26 + 16 + 240);
    expect(cells.findIndex((c) => c.classList.contains("on"))).toBe(11);
    const field = screen.getByPlaceholderText("Custom hex — #4f46e5");
    const use = screen.getByText("Use") as HTMLButtonElement;
    fireEvent.change(field, { target: { value: "#abcd" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(use.disabled).toBe(true);
    fireEvent.change(field, { target: { value: " #AbCdEf " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onPick).toHaveBeenCalledWith("#abcdef");
  });

  it("a stored custom colour highlights no cell, and an unsafe stored value never reaches the swatch", () => {
    render(<ColorField value="red; background: url(x)" onChange={() => undefined} />);
    expect((document.querySelector(".pf-swatch") as HTMLElement).style.background).toBe("transparent");
    fireEvent.click(screen.getByText("Choose color"));
    expect(document.querySelectorAll(".color-cell.on")).toHaveLength(0);
  });
});

describe("pickers over a dialog", () => {
  function Settings({ onCloseModal }: { onCloseModal(): void }) {
    useEscapeKey(onCloseModal);
    const [icon, setIcon] = useState("rocket");
    return <IconField value={icon} letter="a" onChange={setIcon} />;
  }

  it("Escape closes only the picker; a second Escape reaches the dialog", () => {
    const closeModal = vi.fn();
    render(<Settings onCloseModal={closeModal} />);
    fireEvent.click(screen.getByText("rocket"));
    expect(document.querySelector(".icon-picker")).not.toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(document.querySelector(".icon-picker")).toBeNull();
    expect(closeModal).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(closeModal).toHaveBeenCalledTimes(1);
  });

  it("Use letter empties the icon and shows the initial upper-cased", async () => {
    render(<Settings onCloseModal={() => undefined} />);
    fireEvent.click(screen.getByText("rocket"));
    await act(() => loadIconLibrary().then(() => undefined));
    expect(document.querySelectorAll(".icon-picker-cell")).toHaveLength(300);
    expect(screen.getByText(/^Showing 300 of \d+ — refine your search to see the rest\.$/)).toBeTruthy();
    fireEvent.click(screen.getByText("Use letter"));
    expect(screen.getByText("Letter glyph")).toBeTruthy();
    expect(screen.getByText("A")).toBeTruthy();
  });

  it("a query that matches nothing says so, with no foot note", async () => {
    render(<Settings onCloseModal={() => undefined} />);
    fireEvent.click(screen.getByText("rocket"));
    await act(() => loadIconLibrary().then(() => undefined));
    fireEvent.change(screen.getByPlaceholderText(/Search icons/), { target: { value: "  zzzz " } });
    expect(screen.getByText("No icons match “zzzz”.")).toBeTruthy();
    expect(document.querySelector(".icon-picker-foot")).toBeNull();
  });
});
