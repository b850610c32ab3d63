// The Ideas inbox: quick captures of a product kept in `.vantrel/inbox.json`, newest first,
// until they become a feature or a task, are archived or deleted.
import type { Attachment, Feature, Task } from "../../planning";
import { featuresOfProduct, ideaToFeature, ideaToTask, nextFeatureOrder, nextTaskOrder, tasksOfProduct } from "../../planning";

export type IdeaKind = "idea" | "product" | "feature" | "fix" | "note";

export interface Idea {
  id: string;
  productId?: string;
  title: string;
  kind: IdeaKind;
  description?: string;
  attachments?: Attachment[];
  archived?: boolean;
  createdAt: number;
  /** The note to-do the idea came from; honoured when the idea is converted. */
  sourceRef?: { noteRelpath: string; todoId: string };
}

export const ideaKinds: readonly { kind: IdeaKind; label: string; icon: string }[] = [
  { kind: "idea", label: "Idea", icon: "lightbulb" },
  { kind: "product", label: "Product", icon: "box" },
  { kind: "feature", label: "Feature", icon: "columns" },
  { kind: "fix", label: "Fix", icon: "wrench" },
  { kind: "note", label: "Note", icon: "file-text" },
];

export const ideaKindColors: Readonly<Record<IdeaKind, string>> = {
  idea: "var(--butter-500)",
  product: "var(--t-prompts)",
  feature: "var(--sky-600)",
  fix: "var(--coral-500)",
  note: "var(--border-strong)",
};

/** The kind's entry; an unknown stored kind reads as a plain idea. */
export function kindInfo(kind: string): { kind: IdeaKind; label: string; icon: string } {
  return ideaKinds.find((k) => k.kind === kind) ?? ideaKinds[0];
}

export type IdeaSort = "newest" | "oldest" | "title" | "kind";
export const ideaSorts: readonly { sort: IdeaSort; label: string }[] = [
  { sort: "newest", label: "Newest first" },
  { sort: "oldest", label: "Oldest first" },
  { sort: "title", label: "Title A–Z" },
  { sort: "kind", label: "Category" },
];

const createdAt = (idea: Idea) => (typeof idea.createdAt === "number" ? idea.createdAt : 0);
const newestFirst = (a: Idea, b: Idea) => createdAt(b) - createdAt(a);
const kindRank = (idea: Idea) => {
  const at = ideaKinds.findIndex((k) => k.kind === idea.kind);
  return at < 0 ? ideaKinds.length : at;
};

export function ideasOfProduct(ideas: readonly Idea[], productId: string): Idea[] {
  return ideas.filter((idea) => idea.productId === productId);
}

export function activeIdeas(ideas: readonly Idea[]): Idea[] {
  return ideas.filter((idea) => idea.archived !== true).sort(newestFirst);
}

export function archivedIdeas(ideas: readonly Idea[]): Idea[] {
  return ideas.filter((idea) => idea.archived === true).sort(newestFirst);
}

/** A stable sorted copy; any unknown sort is newest first. */
export function sortIdeas(ideas: readonly Idea[], sort: IdeaSort | string): Idea[] {
  const list = [...ideas];
  switch (sort) {
    case "oldest":
      return list.sort((a, b) => createdAt(a) - createdAt(b));
    case "title":
      return list.sort((a, b) => String(a.title).localeCompare(String(b.title)));
    case "kind":
      return list.sort((a, b) => kindRank(a) - kindRank(b) || newestFirst(a, b));
    default:
      return list.sort(newestFirst);
  }
}

/** A quick capture, or null for a blank text or no product. */
export function captureIdea(text: string, kind: IdeaKind, productId: string | null, make: { id: string; now: number }): Idea | null {
  const title = text.trim();
  if (title === "" || !productId) return null;
  return { id: make.id, productId, title, kind, archived: false, createdAt: make.now };
}

export function attachmentTip(count: number): string {
  return `${count} ${count === 1 ? "attachment" : "attachments"}`;
}

/** What the idea dialog holds while the user edits. */
export interface IdeaEdit {
  title: string;
  kind: IdeaKind;
  description: string;
  attachments: Attachment[];
}

/**
 * The record Save writes: a stored idea keeps `archived`, `productId`, `createdAt` and
 * `sourceRef`; a new one gets the active product and the dialog's creation time.
 */
export function editedIdea(stored: Idea | null, edit: IdeaEdit, fresh: { id: string; productId: string; createdAt: number }): Idea {
  const description = edit.description.trim();
  const fields = { title: edit.title.trim(), kind: edit.kind, attachments: edit.attachments };
  if (stored) {
    const { description: _old, ...rest } = stored;
    return { ...rest, ...fields, ...(description ? { description } : {}) };
  }
  return {
    id: fresh.id,
    productId: fresh.productId,
    ...fields,
    ...(description ? { description } : {}),
    archived: false,
    createdAt: fresh.createdAt,
  };
}

/** New ideas go to the front; a stored idea is replaced in place. */
export function withIdea(ideas: readonly Idea[], idea: Idea): Idea[] {
  const at = ideas.findIndex((i) => i.id === idea.id);
  if (at < 0) return [idea, ...ideas];
  const next = ideas.slice();
  next[at] = idea;
  return next;
}

/** Attachments of the stored list and of this edit whose files go when only `keep` stays. */
export function attachmentsToRemove(stored: readonly Attachment[], attachedNow: readonly Attachment[], keep: readonly Attachment[]): Attachment[] {
  const kept = new Set(keep.map((a) => a.id));
  const seen = new Set<string>();
  const out: Attachment[] = [];
  for (const a of [...stored, ...attachedNow]) {
    if (kept.has(a.id) || seen.has(a.id)) continue;
    seen.add(a.id);
    out.push(a);
  }
  return out;
}

/** The feature made from an idea, after the product's other features. */
export function featureFromIdea(idea: Idea, productId: string, features: readonly Feature[], make: { id: string; now: number }): Feature {
  const order = nextFeatureOrder(featuresOfProduct(features, productId));
  return ideaToFeature({ productId: idea.productId ?? productId, title: idea.title, description: idea.description }, { ...make, order });
}

/** The task made from an idea, after all of the product's tasks, bugs included; never a bug. */
export function taskFromIdea(idea: Idea, productId: string, tasks: readonly Task[], make: { id: string; now: number }): Task {
  const order = nextTaskOrder(tasksOfProduct(tasks, productId));
  return ideaToTask({ productId: idea.productId ?? productId, title: idea.title, description: idea.description }, { ...make, order });
}
