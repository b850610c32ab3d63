// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FACE_AFTER_INPUT_MS, preloadFontFaces } from "./preloadFaces";

type Status = FontFace["status"];

function faces(count: number) {
  return Array.from({ length: count }, () => {
    const face = {
      status: "unloaded" as Status,
      loads: 0,
      load: () => {
        face.loads += 1;
        face.status = "loading";
        return Promise.resolve(face as unknown as FontFace);
      },
    };
    return face;
  });
}

describe("preloadFontFaces", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("reads every unread face once, after the workspace has opened and the window has been left alone", async () => {
    const list = faces(3);
    list[1].status = "loaded";
    let busy = true;
    preloadFontFaces(() => busy, list, window);
    await vi.advanceTimersByTimeAsync(FACE_AFTER_INPUT_MS * 3);
    expect(list.map((f) => f.loads)).toEqual([0, 0, 0]);

    // Open, but keys keep coming: nothing is read until they stop.
    busy = false;
    for (let i = 0; i < 4; i++) {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" }));
      await vi.advanceTimersByTimeAsync(FACE_AFTER_INPUT_MS - 100);
    }
    expect(list.map((f) => f.loads)).toEqual([0, 0, 0]);

    await vi.advanceTimersByTimeAsync(FACE_AFTER_INPUT_MS);
    expect(list.map((f) => f.loads)).toEqual([1, 0, 1]);
    await vi.advanceTimersByTimeAsync(FACE_AFTER_INPUT_MS * 5);
    expect(list.map((f) => f.loads)).toEqual([1, 0, 1]);
  });
});
