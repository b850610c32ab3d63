// One run of the duplicate finder, in a Web Worker where the page can start one: the
// documents go over in messages of bounded text, progress comes back while it works.
import type { Doc } from "../model/doc";
import { readBack, textLength } from "../model/parkedText";
import type { DuplicateProgress, DuplicateReport, findDuplicates } from "./duplicates";

type FinderDoc = Pick<Doc, "relpath" | "title" | "raw">;

export type ToDuplicatesWorker = { kind: "docs"; docs: FinderDoc[] } | { kind: "run"; run: number };

export type FromDuplicatesWorker =
  | { kind: "progress"; run: number; phase: "reading" | "comparing"; done: number; total: number }
  | { kind: "report"; run: number; report: DuplicateReport }
  | { kind: "failed"; run: number; message: string };

export interface DuplicateRunProgress {
  phase: "reading" | "comparing";
  done: number;
  total: number;
}

const PROGRESS_MS = 100;

/** The worker's side: gathers the documents of a run, then finds, reporting progress as it goes. */
export function runFinder(find: typeof findDuplicates, post: (message: FromDuplicatesWorker) => void) {
  let docs: FinderDoc[] = [];
  return (message: ToDuplicatesWorker) => {
    if (message.kind === "docs") {
      for (const d of message.docs) docs.push(d);
      return;
    }
    const { run } = message;
    let last = 0;
    const progress: DuplicateProgress = (phase, done, total) => {
      const now = performance.now();
      if (now - last < PROGRESS_MS && done < total) return;
      last = now;
      post({ kind: "progress", run, phase, done, total });
    };
    try {
      post({ kind: "report", run, report: find(docs as Doc[], undefined, progress) });
    } catch (error) {
      post({ kind: "failed", run, message: error instanceof Error ? error.message : String(error) });
    } finally {
      docs = [];
    }
  };
}

/** Where the finder runs for a view: `find` starts a run; a newer run makes an older one's answer moot. */
export interface DuplicateFinder {
  find(docs: readonly Doc[], onProgress: (p: DuplicateRunProgress) => void): Promise<DuplicateReport>;
  close(): void;
  readonly inWorker: boolean;
}

const MESSAGE_CHARS = 1 << 20;

function abortError(): Error {
  return new DOMException("A newer run replaced this one.", "AbortError");
}

/** The finder in a Web Worker (the app's own, or the script at `workerUrl`), or in the page (one task) where none can start. */
export function createDuplicateFinder(findInPage: typeof findDuplicates, workerUrl?: string): DuplicateFinder {
  let worker: Worker | null = null;
  try {
    if (typeof Worker !== "undefined") {
      worker = workerUrl
        ? new Worker(workerUrl, { type: "module", name: "duplicates" })
        : new Worker(new URL("./duplicatesWorker.ts", import.meta.url), { type: "module", name: "duplicates" });
    }
  } catch {
    worker = null;
  }
  let run = 0;
  let pending: { run: number; resolve: (r: DuplicateReport) => void; reject: (e: unknown) => void; onProgress: (p: DuplicateRunProgress) => void } | null = null;
  let inPage: ((message: ToDuplicatesWorker) => void) | null = null;

  const receive = (message: FromDuplicatesWorker) => {
    if (!pending || message.run !== pending.run) return;
    if (message.kind === "progress") pending.onProgress(message);
    else if (message.kind === "report") pending.resolve(message.report);
    else pending.reject(new Error(message.message));
    if (message.kind !== "progress") pending = null;
  };
  const post = (message: ToDuplicatesWorker) => {
    if (worker) return worker.postMessage(message);
    inPage ??= runFinder(findInPage, (reply) => setTimeout(() => receive(reply), 0));
    const deliver = inPage;
    setTimeout(() => deliver(message), 0);
  };
  if (worker) {
    worker.onmessage = (event: MessageEvent<FromDuplicatesWorker>) => receive(event.data);
    worker.onerror = () => {
      // No worker after all: the run starts again in the page.
      worker?.terminate();
      worker = null;
      if (pending) pending.reject(new Error("The duplicate finder stopped."));
      pending = null;
    };
  }

  return {
    get inWorker() {
      return worker !== null;
    },
    find(docs, onProgress) {
      pending?.reject(abortError());
      const id = ++run;
      const report = new Promise<DuplicateReport>((resolve, reject) => {
        pending = { run: id, resolve, reject, onProgress };
      });
      // The texts go in slices, one task each, so no copy holds the page for long; a slice's
      // texts are read (a parked one back from its file) only when it goes.
      const slices: Doc[][] = [];
      let slice: Doc[] = [];
      let chars = 0;
      for (const d of docs) {
        const length = textLength(d);
        if (chars > 0 && chars + length > MESSAGE_CHARS) {
          slices.push(slice);
          slice = [];
          chars = 0;
        }
        slice.push(d);
        chars += length;
      }
      slices.push(slice);
      const send = (k: number) => {
        if (id !== run) return;
        if (k < slices.length) {
          let texts: FinderDoc[];
          try {
            readBack(slices[k]);
            texts = slices[k].map((d) => ({ relpath: d.relpath, title: d.title, raw: d.raw }));
          } catch (error) {
            // A file gone since it was listed: the run ends with its error.
            if (pending?.run === id) pending.reject(error instanceof Error ? error : new Error(String(error)));
            pending = null;
            return;
          }
          post({ kind: "docs", docs: texts });
          setTimeout(() => send(k + 1), 0);
        } else post({ kind: "run", run: id });
      };
      send(0);
      return report;
    },
    close() {
      run += 1;
      pending = null;
      worker?.terminate();
      worker = null;
    },
  };
}
