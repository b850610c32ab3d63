// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { clearTokenEncoderCache, ENCODER_AFTER_INPUT_MS, loadTokenEncoderWhenIdle, tokenCountsSettled } from "./tokenCounter";
import { ENCODER_KEPT_MS, TokenCounts, useTokenCounts } from "./useTokenCounts";

vi.mock("./tokenCounter", async (actual) => ({ ...(await actual<typeof import("./tokenCounter")>()), clearTokenEncoderCache: vi.fn() }));

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// A fake window: its input events and timers, driven by the test.
function idleWindow() {
  const target = new EventTarget();
  return {
    win: {
      addEventListener: target.addEventListener.bind(target),
      removeEventListener: target.removeEventListener.bind(target),
      setTimeout: ((fn: () => void, ms: number) => setTimeout(fn, ms)) as unknown as Window["setTimeout"],
      clearTimeout: ((id: number) => clearTimeout(id)) as Window["clearTimeout"],
    },
    key: () => target.dispatchEvent(new Event("keydown")),
  };
}

// One file, one cold encoder: the cases run in order, the load happening in the last.
describe("token counts that wait for the encoder", () => {
  it("is not loaded while keys keep coming or a workspace is opening", () => {
    vi.useFakeTimers();
    const { win, key } = idleWindow();
    let busy = true;
    loadTokenEncoderWhenIdle(() => busy, win);
    for (let i = 0; i < 5; i++) {
      vi.advanceTimersByTime(ENCODER_AFTER_INPUT_MS - 1);
      key();
    }
    vi.advanceTimersByTime(ENCODER_AFTER_INPUT_MS * 3);
    expect(tokenCountsSettled()).toBe(false);
    busy = false;
    key();
    vi.advanceTimersByTime(ENCODER_AFTER_INPUT_MS - 1);
    expect(tokenCountsSettled()).toBe(false);
  });

  it("a view that counts says so until the encoder is in, which it loads, then shows its counts", async () => {
    expect(tokenCountsSettled()).toBe(false);
    render(
      <TokenCounts>
        <span>1,234 tokens</span>
      </TokenCounts>,
    );
    expect(screen.getByRole("status").textContent).toBe("Counting tokens…");
    expect(screen.queryByText("1,234 tokens")).toBeNull();
    expect(await screen.findByText("1,234 tokens", undefined, { timeout: 30_000 })).toBeTruthy();
    expect(tokenCountsSettled()).toBe(true);
  });
});

describe("the encoder's cache of merged pieces", () => {
  function Counting({ needed }: { needed: boolean }) {
    useTokenCounts(needed);
    return null;
  }

  it("is let go once the last view that counts has closed, not while one still counts", () => {
    const cleared = vi.mocked(clearTokenEncoderCache);
    cleared.mockClear();
    const composer = render(<Counting needed />);
    const send = render(
      <>
        <Counting needed />
        <Counting needed={false} />
      </>,
    );
    composer.unmount();
    expect(cleared).not.toHaveBeenCalled();
    // A view that stops needing counts while shown counts as closed.
    send.rerender(
      <>
        <Counting needed={false} />
        <Counting needed={false} />
      </>,
    );
    expect(cleared).toHaveBeenCalledTimes(1);
    send.unmount();
    expect(cleared).toHaveBeenCalledTimes(1);
  });

  it("lets the encoder itself go once no view has counted for a while, and a view that counts again loads it", async () => {
    expect(tokenCountsSettled()).toBe(true);
    vi.useFakeTimers();
    const composer = render(<Counting needed />);
    composer.unmount();
    vi.advanceTimersByTime(ENCODER_KEPT_MS - 1);
    // A view opened within the wait keeps it, past the wait too.
    const send = render(<Counting needed />);
    vi.advanceTimersByTime(ENCODER_KEPT_MS * 2);
    expect(tokenCountsSettled()).toBe(true);
    send.unmount();
    vi.advanceTimersByTime(ENCODER_KEPT_MS - 1);
    expect(tokenCountsSettled()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(tokenCountsSettled()).toBe(false);
    vi.useRealTimers();
    render(
      <TokenCounts>
        <span>5,678 tokens</span>
      </TokenCounts>,
    );
    expect(screen.getByRole("status").textContent).toBe("Counting tokens…");
    expect(await screen.findByText("5,678 tokens", undefined, { timeout: 30_000 })).toBeTruthy();
  });
});
