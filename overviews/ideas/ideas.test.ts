import { describe, expect, it } from "vitest";
import { feature, task } from "../../planning/testing";
import {
  activeIdeas,
  archivedIdeas,
  attachmentsToRemove,
  attachmentTip,
  captureIdea,
  editedIdea,
  featureFromIdea,
  ideasOfProduct,
  sortIdeas,
  taskFromIdea,
  withIdea,
  type Idea,
  type IdeaKind,
} from "./ideas";

const idea = (id: string, over: Partial<Idea> = {}): Idea => ({ id, productId: "p", title: id, kind: "idea", createdAt: 0, ...over });
const file = (id: string) => ({ id, name: id, relPath: `.vantrel/attachments/i/${id}`, addedAt: 0 });

describe("idea lists", () => {
  const ideas = [
    idea("a", { createdAt: 1, kind: "note" }),
    idea("b", { createdAt: 3, kind: "fix", archived: true }),
    idea("c", { createdAt: 2, kind: "product" }),
    idea("d", { createdAt: 4, kind: "idea", productId: "q" }),
    idea("e", { createdAt: 5, kind: "feature" }),
  ];

  it("splits a product's ideas into active and archived, newest first, leaving the input alone", () => {
    const mine = ideasOfProduct(ideas, "p");
    expect(activeIdeas(mine).map((i) => i.id)).toEqual(["e", "c", "a"]);
    expect(archivedIdeas(mine).map((i) => i.id)).toEqual(["b"]);
    expect(ideas.map((i) => i.id)).toEqual(["a", "b", "c", "d", "e"]);
  });

  it.each([
    ["newest", ["e", "d", "b", "c", "a"]],
    ["bogus", ["e", "d", "b", "c", "a"]],
    ["oldest", ["a", "c", "b", "d", "e"]],
    ["kind", ["d", "c", "e", "b", "a"]],
  ])("sort %s", (sort, ids) => expect(sortIdeas(ideas, sort).map((i) => i.id)).toEqual(ids));

  it("sorts titles locale-aware and stably, and kinds newest first within a kind", () => {
    const titled = [idea("1", { title: "beta" }), idea("2", { title: "Alpha" }), idea("3", { title: "beta" })];
    expect(sortIdeas(titled, "title").map((i) => i.id)).toEqual(["2", "1", "3"]);
    const kinds = (["fix", "idea", "fix", "note", "feature", "product"] as IdeaKind[]).map((kind, n) => idea(String(n), { kind, createdAt: n }));
    expect(sortIdeas(kinds, "kind").map((i) => i.id)).toEqual(["1", "5", "4", "2", "0", "3"]);
  });

  it.each([
    [1, "1 attachment"],
    [2, "2 attachments"],
  ])("%i file tip", (n, tip) => expect(attachmentTip(n)).toBe(tip));
});

describe("capturing and editing", () => {
  it.each([
    ["  Ship it  ", "p", "Ship it"],
    ["   ", "p", null],
    ["text", null, null],
  ])("capture %j for product %j", (text, productId, title) => {
    const made = captureIdea(text, "fix", productId, { id: "n", now: 9 });
    expect(made?.title ?? null).toBe(title);
    if (made) expect(made).toEqual({ id: "n", productId: "p", title, kind: "fix", archived: false, createdAt: 9 });
  });

  it("a stored idea keeps its flags, owner, time and source; a blank description goes", () => {
    const stored = idea("s", { description: "old", archived: true, createdAt: 4, sourceRef: { noteRelpath: "n.md", todoId: "t" } });
    const out = editedIdea(stored, { title: " T ", kind: "fix", description: "  ", attachments: [] }, { id: "x", productId: "q", createdAt: 99 });
    expect(out).toEqual({ id: "s", productId: "p", title: "T", kind: "fix", attachments: [], archived: true, createdAt: 4, sourceRef: stored.sourceRef });
  });

  it("a new idea gets the dialog's id, product and time and goes to the front", () => {
    const out = editedIdea(null, { title: "N", kind: "idea", description: " d ", attachments: [file("f")] }, { id: "x", productId: "q", createdAt: 7 });
    expect(out).toEqual({ id: "x", productId: "q", title: "N", kind: "idea", attachments: [file("f")], description: "d", archived: false, createdAt: 7 });
    expect(withIdea([idea("a"), idea("x", { title: "old" })], { ...out, id: "a" }).map((i) => i.title)).toEqual(["N", "old"]);
    expect(withIdea([idea("a")], out).map((i) => i.id)).toEqual(["x", "a"]);
  });

  it.each([
    ["discarding a new idea drops what was attached", [], ["f1"], [], ["f1"]],
    ["saving keeps the current list", ["s1", "s2"], ["f1"], ["s2", "f1"], ["s1"]],
    ["discarding an edit keeps the stored files", ["s1"], ["f1"], ["s1"], ["f1"]],
  ])("%s", (_name, stored, attached, keep, removed) => {
    const out = attachmentsToRemove(stored.map(file), attached.map(file), keep.map(file));
    expect(out.map((a) => a.id)).toEqual(removed);
  });
});

describe("conversion", () => {
  const source = idea("i", { kind: "fix", title: "Renamed", description: "why" });

  it("makes a feature after the product's highest order", () => {
    const features = [feature({ id: "f1", order: 4 }), feature({ id: "f2", order: 9, productId: "other" })];
    expect(featureFromIdea(source, "p", features, { id: "n", now: 5 })).toEqual({
      id: "n",
      productId: "p",
      title: "Renamed",
      description: "why",
      stage: "idea",
      priority: "med",
      createdAt: 5,
      order: 5,
    });
  });

  it("makes a plain task, counting bugs for its order and never filing it as a bug", () => {
    const tasks = [task({ id: "t1", order: 2 }), task({ id: "b1", order: 6, bugfixId: "bf" }), task({ id: "x", order: 50, productId: "other" })];
    const made = taskFromIdea({ ...source, description: undefined }, "p", tasks, { id: "n", now: 5 });
    expect(made).toEqual({ id: "n", productId: "p", title: "Renamed", status: "todo", priority: "med", todos: [], createdAt: 5, order: 7 });
    expect(taskFromIdea(source, "p", [], { id: "n", now: 5 }).order).toBe(1);
  });
});
