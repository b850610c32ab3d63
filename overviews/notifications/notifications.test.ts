import { describe, expect, it } from "vitest";
import { release, task } from "../../planning/testing";
import { createSettingsStorage } from "../../ui/stores/settingsStorage";
import { buildNotifications, createNotificationStore, NOTIFICATIONS_STORE_NAME, type NotificationKind } from "./notifications";

const TODAY = "2026-06-14";
const inputs = {
  tasks: [
    task({ id: "late", title: "Late", due: "2026-06-01" }),
    task({ id: "now", title: "Now", due: TODAY }),
    task({ id: "soon", title: "Soon", due: "2026-06-15" }),
    task({ id: "done", title: "Done", due: "2026-06-01", status: "done" }),
    task({ id: "bug", title: "Bug", due: TODAY, bugfixId: "bf" }),
  ],
  inbox: [
    { id: "i1", title: "Spark", kind: "idea" as const, createdAt: 1 },
    { id: "i2", title: "Old", kind: "fix" as const, createdAt: 2, archived: true },
  ],
  releases: [
    release({ id: "r1", version: "1.0.0", status: "published" }),
    release({ id: "r2", version: "1.1.0", name: "Spring", status: "published" }),
    release({ id: "r3", version: "2.0.0", status: "planned" }),
  ],
  today: TODAY,
};

describe("buildNotifications", () => {
  it("emits overdue, due today, ideas, then shipped releases, in collection order", () => {
    expect(buildNotifications(inputs, () => true).map((n) => [n.id, n.when, n.text, n.ref])).toEqual([
      ["task-overdue:late", "today", "Overdue · Late", { tool: "tasks", id: "late" }],
      ["task-due:now", "today", "Due today · Now", { tool: "tasks", id: "now" }],
      ["task-due:bug", "today", "Due today · Bug", { tool: "tasks", id: "bug" }],
      ["inbox:i1", "earlier", "To triage · Spark", { tool: "inbox", id: "i1" }],
      ["release:r1", "earlier", "Shipped · v1.0.0", { tool: "releases", id: "r1" }],
      ["release:r2", "earlier", "Shipped · 1.1.0 · Spring", { tool: "releases", id: "r2" }],
    ]);
  });

  it.each<[NotificationKind, number]>([
    ["task-overdue", 5],
    ["task-due", 4],
    ["inbox", 5],
    ["release", 4],
  ])("a switched-off %s kind is left out", (off, count) => {
    expect(buildNotifications(inputs, (kind) => kind !== off)).toHaveLength(count);
  });
});

describe("NotificationStore", () => {
  const storeWith = (stored: unknown) =>
    createNotificationStore(
      createSettingsStorage({
        readSettings: async () => JSON.stringify({ [NOTIFICATIONS_STORE_NAME]: JSON.stringify({ state: stored, version: 0 }) }),
        writeSettings: async () => undefined,
      }),
    );

  it("marks read once and appends all ids in first-seen order", () => {
    const store = storeWith({});
    store.getState().markRead("a");
    const before = store.getState();
    store.getState().markRead("a");
    expect(store.getState()).toBe(before);
    store.getState().markAllRead(["b", "a", "c", "b"]);
    expect(store.getState().read).toEqual(["a", "b", "c"]);
  });

  it("loads switches key by key over the defaults", async () => {
    const store = storeWith({ read: ["x"], events: { inbox: false, release: "no" }, delivery: { desktop: true } });
    await store.persist.rehydrate();
    const { read, events, delivery } = store.getState();
    expect({ read, events, delivery }).toEqual({
      read: ["x"],
      events: { "task-overdue": true, "task-due": true, inbox: false, release: true },
      delivery: { inApp: true, desktop: true, dailyDigest: false },
    });
  });
});
