// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { release, task } from "../../planning/testing";
import { NotificationsView } from "./NotificationsView";
import { useNotificationStore } from "./stores";
import { closeTestProduct, openTestProduct } from "./testing";
import { useIdeasStore } from "../stores";
import { useReleasesStore, useTasksStore } from "../../planning";


beforeEach(() => {
  openTestProduct();
  useTasksStore.getState().setItems([task({ id: "t", title: "Pay", due: "2026-06-14" }), task({ id: "tmr", title: "Later", due: "2026-06-15" })] as never);
  useIdeasStore.getState().setItems([
    { id: "i", productId: "p", title: "Spark", kind: "idea", createdAt: 1 },
    { id: "x", title: "Orphan", kind: "idea", createdAt: 1 },
  ] as never);
  useReleasesStore.getState().setItems([release({ id: "r", version: "1.0.0", status: "published" })] as never);
});
afterEach(closeTestProduct);

const rows = () => [...document.querySelectorAll(".notif-row")].map((r) => r.textContent);

describe("NotificationsView", () => {
  it("groups the product's feed and opens a row, marking it read", () => {
    const onOpenRef = vi.fn();
    render(<NotificationsView onOpenRef={onOpenRef} onOpenSettings={() => undefined} />);
    expect(screen.getByText("Today")).toBeTruthy();
    expect(rows()).toEqual(["Due today · Pay", "To triage · Spark", "Shipped · v1.0.0"]);
    expect(screen.getAllByLabelText("Unread")).toHaveLength(3);
    fireEvent.click(screen.getByText("To triage · Spark"));
    expect(onOpenRef).toHaveBeenCalledWith({ tool: "inbox", id: "i" });
    expect(useNotificationStore.getState().read).toEqual(["inbox:i"]);
    expect(screen.getByText("Unread · 2")).toBeTruthy();
  });

  it("marks every item read even under the Mentions filter, then Unread is caught up", () => {
    render(<NotificationsView onOpenRef={() => undefined} onOpenSettings={() => undefined} />);
    fireEvent.click(screen.getByText("Mentions"));
    expect(screen.getByText("No mentions yet.")).toBeTruthy();
    fireEvent.click(screen.getByText("Mark all read"));
    fireEvent.click(screen.getByText("Unread"));
    expect(screen.getByText("You're all caught up.")).toBeTruthy();
    expect(screen.getByText("Mark all read").closest("button")?.disabled).toBe(true);
  });

  it("shows nothing with every kind switched off", () => {
    render(<NotificationsView onOpenRef={() => undefined} onOpenSettings={() => undefined} />);
    act(() => {
      useNotificationStore.setState({ events: { "task-overdue": false, "task-due": false, inbox: false, release: false } });
    });
    expect(screen.getByText("Nothing to show right now.")).toBeTruthy();
    expect(screen.getByText("Mark all read").closest("button")?.disabled).toBe(true);
  });
});
