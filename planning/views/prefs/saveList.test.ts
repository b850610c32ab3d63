import { beforeEach, describe, expect, it } from "vitest";
import { useToastStore } from "../../../ui/stores";
import { saveList } from "./saveList";

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => useToastStore.getState().clear());

describe("saveList", () => {
  it("writes one at a time and lets the latest list win over ones it overtook", async () => {
    const written: number[][] = [];
    const gates: Array<() => void> = [];
    const write = (_ws: string, items: number[]) =>
      new Promise<void>((resolve) => gates.push(() => (written.push(items), resolve())));
    saveList("tasks.json", "/ws", [1], write);
    saveList("tasks.json", "/ws", [2], write);
    saveList("tasks.json", "/ws", [3], write);
    expect(gates).toHaveLength(1);
    gates[0]();
    await flush();
    expect(gates).toHaveLength(2);
    gates[1]();
    await flush();
    expect(written).toEqual([[1], [3]]);
  });

  it("shows a failed write as an error toast and writes nothing without a workspace", async () => {
    saveList("releases.json", "/ws", [], async () => {
      throw new Error("disk full");
    });
    await flush();
    expect(useToastStore.getState().toast).toEqual({ message: "disk full", icon: "history" });
    let called = false;
    saveList("releases.json", null, [], async () => void (called = true));
    expect(called).toBe(false);
  });
});
