// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Task } from "../../model/records";
import { memoryStorage, task } from "../../testing";
import { nextPriority } from "./display";
import { StepCountBadge } from "./StepCountBadge";
import { StepsEditor } from "./StepsEditor";
import { createShowCompletedToggle, createViewModeStore } from "./viewPrefs";

afterEach(cleanup);

function Harness({ initial, onChange }: { initial: Task; onChange(task: Task): void }) {
  const [current, setCurrent] = useState(initial);
  return (
    <StepsEditor
      task={current}
      onChange={(next) => {
        onChange(next);
        setCurrent(next);
      }}
    />
  );
}

const withSteps = task({
  id: "t",
  todos: [
    { id: "a", text: "Alpha", done: false },
    { id: "b", text: "Beta", done: true },
  ],
});

function mount(initial: Task = withSteps) {
  const onChange = vi.fn<(task: Task) => void>();
  render(<Harness initial={initial} onChange={onChange} />);
  const last = () => onChange.mock.calls.at(-1)![0].todos;
  return { onChange, last };
}

describe("StepsEditor", () => {
  it("trims an edited step, removes an emptied one and flips done", () => {
    const { last } = mount();
    const [alpha, beta] = screen.getAllByLabelText("Step") as HTMLInputElement[];
    fireEvent.change(alpha, { target: { value: "  Gamma  " } });
    fireEvent.blur(alpha);
    expect(last()[0]).toEqual({ id: "a", text: "Gamma", done: false });
    fireEvent.change(beta, { target: { value: "   " } });
    fireEvent.blur(beta);
    expect(last().map((s) => s.id)).toEqual(["a"]);
    fireEvent.click(screen.getByRole("button", { name: "Mark done" }));
    expect(last()[0].done).toBe(true);
  });

  it("restores the stored text when an edit only adds spaces, without a change", () => {
    const { onChange } = mount();
    const alpha = screen.getAllByLabelText("Step")[0] as HTMLInputElement;
    fireEvent.change(alpha, { target: { value: " Alpha " } });
    fireEvent.blur(alpha);
    expect(alpha.value).toBe("Alpha");
    expect(onChange).not.toHaveBeenCalled();
  });

  it("appends a trimmed step on Enter, ignores blank Enter and leaving the field", () => {
    const { onChange, last } = mount(task({ id: "t" }));
    const add = screen.getByPlaceholderText("Add a step…") as HTMLInputElement;
    fireEvent.change(add, { target: { value: "   " } });
    fireEvent.keyDown(add, { key: "Enter" });
    expect(add.value).toBe("   ");
    fireEvent.change(add, { target: { value: " Write tests " } });
    fireEvent.blur(add);
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.keyDown(add, { key: "Enter" });
    expect(last()).toEqual([{ id: expect.any(String), text: "Write tests", done: false }]);
    expect(add.value).toBe("");
  });
});

describe("StepCountBadge", () => {
  it("shows nothing without steps, else done/total with its label", () => {
    const { container } = render(<StepCountBadge task={task({ id: "x" })} />);
    expect(container.textContent).toBe("");
    const three = task({ id: "y", todos: ["a", "b", "c"].map((id, i) => ({ id, text: id, done: i === 0 })) });
    render(<StepCountBadge task={three} />);
    expect(screen.getByLabelText("1 of 3 steps done").textContent).toBe("1/3");
  });
});

describe("nextPriority", () => {
  it.each([
    ["low", "med"],
    ["med", "high"],
    ["high", "low"],
    ["urgent", "low"],
    [undefined, "low"],
  ])("%s → %s", (from, to) => expect(nextPriority(from)).toBe(to));
});

describe("preference stores", () => {
  it("start at the default without a saved state and load a saved one", async () => {
    const empty = memoryStorage();
    const view = createViewModeStore<"full" | "short">("vantrel-task-view", "full", empty.storage);
    await view.persist.rehydrate();
    expect(view.getState().mode).toBe("full");
    view.getState().setMode("short");
    expect(JSON.parse(empty.data.get("vantrel-task-view")!)).toEqual({ state: { mode: "short" }, version: 0 });

    const saved = memoryStorage({ "vantrel-bug-show-fixed": JSON.stringify({ state: { on: false, toggle: 1 }, version: 0 }) });
    const toggle = createShowCompletedToggle("vantrel-bug-show-fixed", true, saved.storage);
    await toggle.persist.rehydrate();
    expect(toggle.getState().on).toBe(false);
    toggle.getState().toggle();
    expect(toggle.getState().on).toBe(true);
  });
});
