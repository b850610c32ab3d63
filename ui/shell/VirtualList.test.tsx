// @vitest-environment jsdom
import { cleanup, fireEvent, render, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { VirtualList } from "./VirtualList";

afterEach(cleanup);

const rows = (n: number) => Array.from({ length: n }, (_, i) => `row ${i}`);
const drawn = (container: HTMLElement) => [...container.querySelectorAll("[data-row]")].map((el) => el.textContent);

function list(items: string[]) {
  return render(
    <VirtualList items={items} estimate={20} renderItem={(item) => <div key={item} data-row>{item}</div>} />,
  );
}

describe("VirtualList", () => {
  it("draws a short list whole", () => {
    const { container } = list(rows(100));
    expect(drawn(container)).toHaveLength(100);
  });

  it("draws only the rows near the view of a long list, and follows its scrolling", () => {
    const { container } = list(rows(5000));
    const box = container.firstElementChild as HTMLElement;
    const first = drawn(container);
    expect(first[0]).toBe("row 0");
    expect(first.length).toBeGreaterThan(10);
    expect(first.length).toBeLessThan(300);
    // The spacers keep the whole list's height: 5,000 rows of 20 px.
    const spacers = [box.firstElementChild, box.lastElementChild] as HTMLElement[];
    expect(parseFloat(spacers[0].style.height) + parseFloat(spacers[1].style.height) + first.length * 20).toBe(100_000);

    Object.defineProperty(box, "scrollTop", { value: 50_000, configurable: true });
    fireEvent.scroll(box);
    const later = drawn(container);
    expect(later).toContain("row 2500");
    expect(later).not.toContain("row 0");
  });

  it("draws the visible rows of a long list first, and the rows out of sight a frame later", async () => {
    const { container } = list(rows(5000));
    // jsdom's window is 768 px tall: 39 rows of 20 px reach its bottom.
    expect(drawn(container)).toHaveLength(39);
    await waitFor(() => expect(drawn(container)).toHaveLength(79));
  });

  it("draws no more than the window shows while its scroll box still grows to its whole content", () => {
    const { container, rerender } = list(rows(5000));
    const box = container.firstElementChild as HTMLElement;
    // A box with no height of its own yet (its stylesheet not applied) is as tall as all its rows.
    Object.defineProperty(box, "clientHeight", { value: 100_000, configurable: true });
    rerender(<VirtualList items={rows(5001)} estimate={20} renderItem={(item) => <div key={item} data-row>{item}</div>} />);
    expect(drawn(container).length).toBeLessThan((window.innerHeight + 1600) / 20 + 2);
  });
});
