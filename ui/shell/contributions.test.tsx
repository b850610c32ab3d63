// @vitest-environment jsdom
import { Suspense } from "react";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { lazyViews } from "./contributions";

afterEach(cleanup);

describe("lazyViews", () => {
  it("loads a contributed view only when it is first drawn, once, and passes its props", async () => {
    const Greeting = ({ name }: { name: string }) => <p>Hello {name}</p>;
    const load = vi.fn(() => Promise.resolve(Greeting));
    const views = lazyViews({ id: "test", views: { greeting: load } });
    expect(load).not.toHaveBeenCalled();

    const { rerender } = render(
      <Suspense fallback={<p>loading</p>}>
        <views.greeting name="Ada" />
      </Suspense>,
    );
    expect(await screen.findByText("Hello Ada")).toBeTruthy();
    rerender(
      <Suspense fallback={<p>loading</p>}>
        <views.greeting name="Grace" />
      </Suspense>,
    );
    expect(screen.getByText("Hello Grace")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });
});
