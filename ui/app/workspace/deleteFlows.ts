// Deleting a feature, release, task or product from its page: confirm, remove and unlink in
// memory, write the changed collections together, then navigate and report. The in-memory
// change and the navigation stand even when a write fails; the failure is the toast instead.
import { sortProducts, type Product } from "../../../planning";
import { errorText } from "../../shell/errorText";
import type { ConfirmOptions } from "../../shell/useDialogs";
import { workspaceFromPath } from "../../shell/workspaceNames";
import type { WorkspaceRecord } from "../../stores";
import type { CollectionStore } from "../../stores/collections";

type Rec = WorkspaceRecord;
type ListName = "products" | "releases" | "bugfixes" | "features" | "tasks" | "ideas";
export type PlanningLists = Record<ListName, Rec[]>;

const text = (value: unknown) => (typeof value === "string" ? value : "");

function without<K extends string>(record: Rec, key: K): Rec {
  const copy = { ...record };
  delete copy[key];
  return copy;
}

/** Tasks keep their release; they only lose the feature. */
export function withoutFeature(lists: Pick<PlanningLists, "features" | "tasks">, featureId: string) {
  return {
    features: lists.features.filter((f) => f.id !== featureId),
    tasks: lists.tasks.map((t) => (t.featureId === featureId ? without(t, "featureId") : t)),
  };
}

/** The release's bugs become ordinary tasks of the product; its features and tasks stay, unlinked. */
export function withoutRelease(lists: Pick<PlanningLists, "releases" | "bugfixes" | "features" | "tasks">, releaseId: string) {
  const gone = new Set(lists.bugfixes.filter((b) => b.releaseId === releaseId).map((b) => b.id));
  return {
    releases: lists.releases.filter((r) => r.id !== releaseId),
    bugfixes: lists.bugfixes.filter((b) => !gone.has(b.id)),
    features: lists.features.map((f) => (f.releaseId === releaseId ? without(f, "releaseId") : f)),
    tasks: lists.tasks.map((t) => {
      if (t.releaseId === releaseId) return without(t, "releaseId");
      return typeof t.bugfixId === "string" && gone.has(t.bugfixId) ? without(t, "bugfixId") : t;
    }),
  };
}

export function withoutProduct(lists: PlanningLists, productId: string): PlanningLists {
  const keep = (r: Rec) => r.productId !== productId;
  return {
    products: lists.products.filter((p) => p.id !== productId),
    releases: lists.releases.filter(keep),
    bugfixes: lists.bugfixes.filter(keep),
    features: lists.features.filter(keep),
    tasks: lists.tasks.filter(keep),
    ideas: lists.ideas.filter(keep),
  };
}

/** "<version> · <name>" for a named release, "v<version>" otherwise. */
export function releaseLabel(release: Rec): string {
  const name = text(release.name).trim();
  return name ? `${text(release.version)} · ${name}` : `v${text(release.version)}`;
}

export interface DeleteFlowDeps {
  confirm(options: ConfirmOptions): Promise<boolean>;
  workspacePath(): string | null;
  stores: Record<ListName, CollectionStore<Rec>>;
  save: Record<ListName, (workspacePath: string, items: Rec[]) => Promise<void>>;
  removeAttachments(workspacePath: string, ownerId: string): Promise<void>;
  navigate(tool: string): void;
  toast: { show(message: string, icon?: string): void; error(message: string): void };
  closeSettings(): void;
  closeWorkspace(): void;
  activeProductId(): string | null;
  setActiveProduct(productId: string | null): void;
  /** The save of the open document's unsaved edits; started, not awaited. */
  saveOpenDoc(): void;
}

export interface DeleteFlows {
  deleteFeature(feature: Rec): Promise<void>;
  deleteRelease(release: Rec): Promise<void>;
  deleteTask(task: Rec): Promise<void>;
  /** False when the user declined. */
  deleteProduct(product: Rec): Promise<boolean>;
}

export function createDeleteFlows(deps: DeleteFlowDeps): DeleteFlows {
  const lists = (): PlanningLists => {
    const out = {} as PlanningLists;
    for (const name of Object.keys(deps.stores) as ListName[]) out[name] = deps.stores[name].getState().items;
    return out;
  };
  const ask = (title: string, message: string) => deps.confirm({ title, message, confirmLabel: "Delete", danger: true });

  /** Puts the lists into their stores, writes them together, and says whether all writes went through. */
  async function apply(workspacePath: string, changed: Partial<PlanningLists>): Promise<boolean> {
    const names = Object.keys(changed) as ListName[];
    for (const name of names) deps.stores[name].getState().setItems(changed[name]!);
    const results = await Promise.allSettled(names.map((name) => deps.save[name](workspacePath, changed[name]!)));
    const failed = results.find((r): r is PromiseRejectedResult => r.status === "rejected");
    if (failed) deps.toast.error(errorText(failed.reason));
    return !failed;
  }

  return {
    async deleteFeature(feature) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const title = text(feature.title);
      if (!(await ask("Delete feature?", `Delete “${title}”? Its tasks are kept (unlinked from this feature). This can't be undone.`))) return;
      const ok = await apply(ws, withoutFeature(lists(), feature.id));
      deps.navigate("features");
      if (ok) deps.toast.show(`Deleted feature “${title}”`, "trash");
    },

    async deleteRelease(release) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const label = releaseLabel(release);
      if (!(await ask("Delete release?", `Delete “${label}”? Its features and tasks are kept (unlinked from this release). This can't be undone.`))) {
        return;
      }
      const ok = await apply(ws, withoutRelease(lists(), release.id));
      deps.navigate("releases");
      if (ok) deps.toast.show(`Deleted release “${label}”`, "trash");
    },

    async deleteTask(task) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const title = text(task.title);
      if (!(await ask("Delete task?", `Delete “${title}”? Its checklist and attachments are removed. This can't be undone.`))) return;
      let ok = await apply(ws, { tasks: lists().tasks.filter((t) => t.id !== task.id) });
      if (ok && Array.isArray(task.attachments) && task.attachments.length > 0) {
        try {
          await deps.removeAttachments(ws, task.id);
        } catch (err) {
          deps.toast.error(errorText(err));
          ok = false;
        }
      }
      deps.navigate("tasks");
      if (ok) deps.toast.show(`${task.bugfixId ? "Deleted bug" : "Deleted task"} “${title}”`, "trash");
    },

    async deleteProduct(product) {
      const ws = deps.workspacePath();
      if (!ws) return false;
      const name = text(product.name);
      // The root product's documents are the whole workspace: "/" would read as the disk's root.
      const docRoot = text(product.docRoot).replace(/^\/+|\/+$/g, "");
      const under = docRoot === "" ? `the workspace folder ${workspaceFromPath(ws).name}` : `${docRoot}/`;
      const message = `Delete “${name}” and all its releases, features, tasks and inbox items? Documents under ${under} are kept on disk.`;
      if (!(await ask("Delete product?", message))) return false;
      const wasActive = deps.activeProductId() === product.id;
      const next = withoutProduct(lists(), product.id);
      const ok = await apply(ws, next);
      deps.closeSettings();
      const done = () => ok && deps.toast.show(`Deleted product “${name}”`, "trash");
      if (next.products.length === 0) {
        done();
        deps.closeWorkspace();
        return true;
      }
      if (wasActive) {
        deps.saveOpenDoc();
        deps.setActiveProduct(sortProducts(next.products as unknown as Product[])[0]?.id ?? null);
      }
      done();
      return true;
    },
  };
}
