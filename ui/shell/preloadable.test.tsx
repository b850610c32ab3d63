// @vitest-environment jsdom
import { Suspense, type ComponentType } from "react";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { preloadable } from "./preloadable";

afterEach(cleanup);

const Greeting = ({ name }: { name: string }) => <p>Hello {name}</p>;
const drawn = (View: ComponentType<{ name: string }>) =>
  render(
    <Suspense fallback={<p>loading</p>}>
      <View name="Ada" />
    </Suspense>,
  );

describe("preloadable", () => {
  it("draws a view loaded ahead in the first render, and loads it once", async () => {
    const load = vi.fn(() => Promise.resolve(Greeting));
    const View = preloadable(load);
    await View.preload();
    drawn(View);
    expect(screen.getByText("Hello Ada")).toBeTruthy();
    expect(screen.queryByText("loading")).toBeNull();
    await View.preload();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("suspends a view not loaded yet until it is in", async () => {
    const View = preloadable(() => Promise.resolve(Greeting));
    drawn(View);
    expect(screen.getByText("loading")).toBeTruthy();
    expect(await screen.findByText("Hello Ada")).toBeTruthy();
  });

  it("loads again after a load that failed", async () => {
    const load = vi.fn().mockRejectedValueOnce(new Error("gone")).mockResolvedValue(Greeting);
    const View = preloadable(load);
    await expect(View.preload()).rejects.toThrow("gone");
    await View.preload();
    drawn(View);
    expect(screen.getByText("Hello Ada")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });
});
