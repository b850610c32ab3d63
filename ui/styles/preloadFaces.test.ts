// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FACE_AFTER_INPUT_MS, preloadFontFaces } from "./preloadFaces";

type Status = FontFace["status"];

function faces(count: number) {
  const list = Array.from({ length: count }, () => {
    const face = {
      status: "unloaded" as Status,
      loads: 0,
      load: () => {
        face.loads += 1;
        face.status = "loading";
        return new Promise<FontFace>((resolve) => setTimeout(() => ((face.status = "loaded"), resolve(face as unknown as FontFace)), 500));
      },
    };
    return face;
  });
  return list;
}

describe("preloadFontFaces", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("reads every unread face once, one at a time, and waits while the window is busy or in use", async () => {
    const list = faces(3);
    list[1].status = "loaded";
    let busy = true;
    preloadFontFaces(() => busy, list, window);
    await vi.advanceTimersByTimeAsync(FACE_AFTER_INPUT_MS * 3);
    expect(list.map((f) => f.loads)).toEqual([0, 0, 0]);

    busy = false;
    await vi.advanceTimersByTimeAsync(250);
    // One face is being read: the next waits for it.
    expect(list.map((f) => f.status)).toEqual(["loading", "loaded", "unloaded"]);

    // A key held the next read back until the window was left alone again.
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" }));
    await vi.advanceTimersByTimeAsync(FACE_AFTER_INPUT_MS - 100);
    expect(list.map((f) => f.status)).toEqual(["loaded", "loaded", "unloaded"]);

    await vi.advanceTimersByTimeAsync(FACE_AFTER_INPUT_MS);
    expect(list.map((f) => f.loads)).toEqual([1, 0, 1]);
    expect(list.every((f) => f.status === "loaded")).toBe(true);
  });
});
