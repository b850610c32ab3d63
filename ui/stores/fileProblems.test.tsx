// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useWorkspaceStore } from ".";
import { defaultNotices, shownPath } from "./files/jsonFile";
import { notingProblems, useFileProblemsStore } from "./fileProblems";
import { NoProductView } from "../frame/nav/NoProductView";

afterEach(() => {
  cleanup();
  useFileProblemsStore.setState({ problems: [] });
});

describe("unreadable workspace files", () => {
  it("are named by their path in the workspace", () => {
    const toasts: string[] = [];
    const notices = defaultNotices({ error: (m) => toasts.push(m), show: (m) => toasts.push(m) });
    notices.unreadable!("/home/u/ws/.vantrel/products/main/settings.json", "permission denied");
    expect(toasts).toEqual(["Couldn't read .vantrel/products/main/settings.json (permission denied). It will be kept aside before the next save."]);
    expect(shownPath("C:\\ws\\.vantrel\\tasks.json")).toBe(".vantrel/tasks.json");
    expect(shownPath("/elsewhere/plain.json")).toBe("plain.json");
  });

  it("leave the no-product view saying which file and how to get the product back, until it reads again", () => {
    const notices = notingProblems({});
    useWorkspaceStore.getState().setWorkspace({ path: "/ws", name: "ws" });
    notices.unreadable!("/ws/.vantrel/products/main/settings.json", "permission denied");
    notices.unreadable!("/ws/.vantrel/tasks.json", "unexpected content");
    notices.unreadable!("/other/.vantrel/products/x/settings.json", "gone");
    const { rerender } = render(<NoProductView eyebrow="Plan" title="Tasks" />);
    const items = screen.getAllByRole("listitem").map((li) => li.textContent);
    expect(items).toEqual([".vantrel/products/main/settings.json could not be read (permission denied)."]);
    expect(screen.getByText(/Fix the file, or remove it/)).toBeTruthy();
    notices.readable!("/ws/.vantrel/products/main/settings.json");
    rerender(<NoProductView eyebrow="Plan" title="Tasks" />);
    expect(screen.queryByRole("listitem")).toBeNull();
    expect(screen.getByText(/no active product yet/)).toBeTruthy();
  });
});
