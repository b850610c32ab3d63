// The side of the search index that holds MiniSearch: in a Web Worker when the page can
// start one, in the page otherwise. It takes documents as the docs store holds them
// (title and raw text), so cutting off the frontmatter happens here too, and it applies
// changes in slices of a few milliseconds, answering queries between slices.
import { parseFrontmatter } from "../model/frontmatter";
import { imageBuffers, SearchEngine, type EngineImage, type SearchEntry } from "./searchIndex";

/** A document as the index is given it; `id` is its relpath. */
export interface IndexedDoc {
  id: string;
  title: string;
  raw: string;
}

/** A document to remove: its text as it was put, or null when the page no longer holds it. */
export interface DroppedDoc {
  id: string;
  title: string;
  raw: string | null;
}

export type ToSearchHost =
  /** Removes `drop` (each as it was last put), then adds `put`, in order. */
  | { kind: "update"; seq: number; drop: DroppedDoc[]; put: IndexedDoc[] }
  /** Asks for the best `limit` hits (all of them without one). */
  | { kind: "query"; id: number; text: string; limit?: number }
  /** Sends the whole index, merged, to the other end of `to`, and keeps none of it. */
  | { kind: "handover"; to: MessagePort }
  /** Takes the index from the other end of `from`; what comes meanwhile waits for it. */
  | { kind: "adopt"; from: MessagePort };

/** What goes from a host handing its index over to the one adopting it. */
interface Handed {
  applied: number;
  image: EngineImage;
}

export type FromSearchHost =
  /** Hit ids and scores, best first, cut to the limit asked; `total` counts every hit. */
  | { kind: "hits"; id: number; ids: string[]; scores: number[]; total: number }
  /** Every update up to `applied` (its `seq`) is in the index; `pending` steps still wait. */
  | { kind: "indexed"; documents: number; applied: number; pending: number };

/** The index entry of a document: its title, a line feed, and its body without the frontmatter. */
export function entryOf(doc: IndexedDoc): SearchEntry {
  return { id: doc.id, text: doc.title + "\n" + parseFrontmatter(doc.raw).body };
}

const SLICE_MS = 8;
const PROGRESS_MS = 1000;

type Step = { drop: DroppedDoc } | { put: IndexedDoc } | { applied: number };

export function createSearchHost(post: (message: FromSearchHost) => void, schedule: (run: () => void) => void) {
  let engine = new SearchEngine();
  /** Messages that came while the index was on its way here, in order. */
  let held: ToSearchHost[] | null = null;
  // Each step is let go of once applied: the texts in it are not kept until the queue ends.
  let queue: (Step | undefined)[] = [];
  let at = 0;
  let scheduled = false;
  let unsettled = false;
  let lastReport = 0;
  let applied = 0;
  let report = false;

  const apply = (step: Step) => {
    if ("applied" in step) {
      applied = step.applied;
      // The page sends the next update once this one is in.
      report = true;
      return;
    }
    if ("drop" in step) {
      const { id, title, raw } = step.drop;
      if (engine.has(id)) {
        if (raw === null) engine.removeById(id);
        else engine.remove(entryOf({ id, title, raw }));
      }
    } else if (!engine.has(step.put.id)) {
      engine.add(entryOf(step.put));
    }
    unsettled = true;
  };

  const settle = () => {
    if (!unsettled) return;
    engine.settle();
    unsettled = false;
  };

  const work = () => {
    scheduled = false;
    const start = performance.now();
    // A merge takes a slice of its own.
    if (engine.wantsMerge(at === queue.length)) {
      engine.merge();
      unsettled = true;
    } else {
      while (at < queue.length && performance.now() - start < SLICE_MS) {
        const step = queue[at]!;
        queue[at++] = undefined;
        apply(step);
      }
    }
    const pending = queue.length - at;
    if (pending === 0) {
      queue = [];
      at = 0;
    }
    const now = performance.now();
    if (report || pending === 0 || now - lastReport >= PROGRESS_MS) {
      settle();
      lastReport = now;
      report = false;
      post({ kind: "indexed", documents: engine.size, applied, pending });
    }
    if (pending > 0 || engine.wantsMerge(true)) wake();
  };

  const wake = () => {
    if (scheduled) return;
    scheduled = true;
    schedule(work);
  };

  const receive = (message: ToSearchHost): void => {
    if (held) {
      held.push(message);
      return;
    }
    if (message.kind === "handover") {
      // What is still queued goes in first, in one go: the page hands over an idle index.
      while (at < queue.length) {
        const step = queue[at]!;
        queue[at++] = undefined;
        apply(step);
      }
      queue = [];
      at = 0;
      const handed: Handed = { applied, image: engine.image() };
      engine = new SearchEngine();
      unsettled = false;
      message.to.postMessage(handed, imageBuffers(handed.image));
      return;
    }
    if (message.kind === "adopt") {
      held = [];
      const from = message.from;
      from.onmessage = (event: MessageEvent<Handed>) => {
        from.close();
        engine = SearchEngine.fromImage(event.data.image);
        applied = event.data.applied;
        post({ kind: "indexed", documents: engine.size, applied, pending: 0 });
        const waiting = held ?? [];
        held = null;
        for (const m of waiting) receive(m);
      };
      return;
    }
    if (message.kind === "update") {
      for (const doc of message.drop) queue.push({ drop: doc });
      for (const doc of message.put) queue.push({ put: doc });
      queue.push({ applied: message.seq });
      wake();
      return;
    }
    settle();
    const { hits, total } = engine.top(message.text, message.limit ?? Infinity);
    post({ kind: "hits", id: message.id, ids: hits.map((h) => h.id), scores: hits.map((h) => h.score), total });
  };

  return { receive };
}
