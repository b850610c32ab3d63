// `services.search`: full-text search over the documents, for the command palette.
//
// The index lives in a Web Worker (in the page, in slices, where no worker can start):
// `reindex` sends it only the documents that changed since the last call, in messages
// small enough to copy within a frame, and `query` is answered from there.
import type { Doc } from "../model/doc";
import { parseFrontmatter } from "../model/frontmatter";
import { isParked, readBack, readBackLater, sameText } from "../model/parkedText";
import type { SearchEntry } from "./searchIndex";
import { CompactMap, type StringMapView } from "../model/compactMap";
import { FirstByRelpath } from "./firstByRelpath";
import { createSearchHost, type DroppedDoc, type FromSearchHost, type IndexedDoc, type ToSearchHost } from "./searchHost";
import { pairSafeIndex } from "../../ui/shell/cutText";

export interface SearchHit {
  doc: Doc;
  score: number;
  snippet: string;
}

export interface SearchIndexState {
  /** Documents in the index. */
  documents: number;
  /** True while changes sent to the index wait to be applied. */
  building: boolean;
  /** Where the index runs: a Web Worker, or the page where none could start. */
  runsIn: "worker" | "page";
}

export interface SearchService {
  /** Brings the index to one entry per document of `docs` (the first of a repeated relpath). */
  reindex(docs: readonly Doc[]): void;
  /**
   * Hits among `docs`, best first; a blank query gives []. Answered from the index as it
   * stands, which may still be taking in the last changes. A query whose `signal` aborts
   * before it is sent to the index rejects with an AbortError. With a `limit`, only the
   * first `limit` hits are worked out and sent back (the same first hits).
   */
  query(query: string, docs: readonly Doc[], options?: { signal?: AbortSignal; limit?: number }): Promise<SearchHit[]>;
  /** Calls `listener` whenever the index has taken in changes; returns the function that stops it. */
  subscribe(listener: (state: SearchIndexState) => void): () => void;
  state(): SearchIndexState;
  /** Resolves once every change sent so far is in the index. */
  whenIndexed(): Promise<void>;
}

function body(doc: Doc): string {
  return parseFrontmatter(doc.raw).body;
}

/** One entry per relpath: the title, a line feed, and the body without frontmatter. */
export function searchEntries(docs: readonly Doc[]): SearchEntry[] {
  return [...firstByRelpath(docs).values()].map((doc) => ({ id: doc.relpath, text: doc.title + "\n" + body(doc) }));
}

// The index refuses a repeated id; the first document with a relpath is the one shown.
function firstByRelpath(docs: readonly Doc[]): Map<string, Doc> {
  const map = new Map<string, Doc>();
  for (const doc of docs) if (!map.has(doc.relpath)) map.set(doc.relpath, doc);
  return map;
}

const ELLIPSIS = "…";

/**
 * A window of the collapsed text around the first occurrence of the query's
 * first word, opening 40 characters before it; the start when the word is absent.
 * The text is read in place: a hit's body can be tens of kilobytes, and the palette
 * draws its snippet within the key that brought the hit.
 */
export function searchSnippet(text: string, query: string, length = 140): string {
  const word = query.trim().split(/\s+/)[0]?.toLowerCase() ?? "";
  if (word === "") return collapsedWindow(text, 0, length).text;
  const at = collapsedLowerIndexOf(text, word);
  if (at < 0) {
    const head = collapsedWindow(text, 0, length);
    return head.text + (head.more ? ELLIPSIS : "");
  }
  const start = Math.max(0, at - 40);
  const window = collapsedWindow(text, start, length);
  return (start > 0 ? ELLIPSIS : "") + window.text.trim() + (window.more ? ELLIPSIS : "");
}

// The collapsed text is the text with each run of white space (as `\s` and `trim` see it) made
// one space, trimmed; the functions below walk it without making it.
function isSpace(c: number): boolean {
  if (c <= 0x20) return c === 0x20 || (c >= 0x09 && c <= 0x0d);
  if (c < 0xa0) return false;
  return (
    c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029 ||
    c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff
  );
}

/** `length` units of the collapsed text from unit `from`, and whether more follow them. */
function collapsedWindow(text: string, from: number, length: number): { text: string; more: boolean } {
  const n = text.length;
  let i = 0;
  while (i < n && isSpace(text.charCodeAt(i))) i++;
  // A run of white space is one unit of the collapsed text when more text follows it.
  const spaceEnd = (at: number) => {
    while (at < n && isSpace(text.charCodeAt(at))) at++;
    return at;
  };
  for (let p = 0; p < from && i < n; p++) i = isSpace(text.charCodeAt(i)) ? spaceEnd(i) : i + 1;
  i = pairSafeIndex(text, i);
  let out = "";
  let piece = i;
  for (let taken = 0; taken < length && i < n; taken++) {
    if (!isSpace(text.charCodeAt(i))) {
      i += 1;
      continue;
    }
    const end = spaceEnd(i);
    if (end === n) break;
    out += text.slice(piece, i) + " ";
    i = piece = end;
  }
  i = pairSafeIndex(text, i);
  out += text.slice(piece, i);
  return { text: out, more: spaceEnd(i) < n };
}

// Nearly every unit lower-cases to one unit on its own; these do not: a capital sigma (its lower
// case depends on what follows), the dotted capital I (two units), and surrogates.
function casesAlone(c: number): boolean {
  return c !== 0x03a3 && c !== 0x0130 && (c < 0xd800 || c > 0xdfff);
}

let lowerUnits: Uint16Array | null = null;
/** The lower case of a unit that `casesAlone`, worked out once per unit met. */
function lowerUnit(c: number): number {
  if (c < 0x80) return c >= 0x41 && c <= 0x5a ? c + 0x20 : c;
  const table = (lowerUnits ??= new Uint16Array(0x10000));
  let low = table[c];
  if (low === 0) table[c] = low = String.fromCharCode(c).toLowerCase().charCodeAt(0);
  return low;
}

/**
 * Where `word` (lower case, no white space) first stands in the lower-cased collapsed text,
 * counted in units of that lower-cased text; -1 when it does not. A word never spans white
 * space, and the case of a letter never depends on what lies past white space, so each run
 * between white space is lower-cased alone: by table, or by the library where a unit needs it.
 */
function collapsedLowerIndexOf(text: string, word: string): number {
  const n = text.length;
  const first = word.charCodeAt(0);
  let before = 0;
  let i = 0;
  for (let run = 0; ; run++) {
    while (i < n && isSpace(text.charCodeAt(i))) i++;
    if (i === n) return -1;
    let end = i;
    let alone = true;
    for (let c: number; end < n && !isSpace((c = text.charCodeAt(end))); end++) alone &&= casesAlone(c);
    if (run > 0) before += 1;
    if (alone) {
      for (let s = i, last = end - word.length; s <= last; s++) {
        if (lowerUnit(text.charCodeAt(s)) !== first) continue;
        let k = 1;
        while (k < word.length && lowerUnit(text.charCodeAt(s + k)) === word.charCodeAt(k)) k++;
        if (k === word.length) return before + s - i;
      }
      before += end - i;
    } else {
      const lowered = text.slice(i, end).toLowerCase();
      const found = lowered.indexOf(word);
      if (found >= 0) return before + found;
      before += lowered.length;
    }
    i = end;
  }
}

// A hit's snippet is made the first time it is read: most hits are never shown.
class LazyHit implements SearchHit {
  #made: string | undefined;
  readonly #query: string;
  constructor(
    readonly doc: Doc,
    readonly score: number,
    query: string,
  ) {
    this.#query = query;
  }
  get snippet(): string {
    return (this.#made ??= searchSnippet(body(this.doc), this.#query));
  }
  toJSON() {
    return { doc: this.doc, score: this.score, snippet: this.snippet };
  }
}

/** Where the index runs: messages in, messages out. */
export interface SearchPort {
  readonly runsIn: "worker" | "page";
  post(message: ToSearchHost): void;
  /** Set once, before the first message. */
  listen(receive: (message: FromSearchHost) => void, fail: () => void): void;
  /**
   * A port of the same kind that takes this one's index over, or null where none can start.
   * Messages can go to it at once: it answers them once it holds the index, and reports that
   * with an `indexed` message; this port is then to be closed.
   */
  renew?(): SearchPort | null;
  /** Ends the port and what it holds. */
  close?(): void;
}

/** The index in the page itself, every slice and every answer in its own task. */
export function pageSearchPort(): SearchPort {
  let receive: (message: FromSearchHost) => void = () => {};
  const host = createSearchHost(
    (message) => setTimeout(() => receive(message), 0),
    (run) => setTimeout(run, 0),
  );
  return {
    runsIn: "page",
    post: (message) => setTimeout(() => host.receive(message), 0),
    listen(r) {
      receive = r;
    },
  };
}

function startWorker(url?: string): Worker | null {
  if (typeof Worker === "undefined") return null;
  try {
    return url
      ? new Worker(url, { type: "module", name: "search" })
      : new Worker(new URL("./searchWorker.ts", import.meta.url), { type: "module", name: "search" });
  } catch {
    return null;
  }
}

/** The index in a Web Worker (the app's own, or the script at `url`); null where the page cannot start one. */
export function workerSearchPort(url?: string): SearchPort | null {
  const worker = startWorker(url);
  return worker && portOfWorker(worker, url);
}

function portOfWorker(worker: Worker, url?: string): SearchPort {
  return {
    runsIn: "worker",
    post: (message) => worker.postMessage(message),
    listen(receive, fail) {
      worker.onmessage = (event: MessageEvent<FromSearchHost>) => receive(event.data);
      worker.onerror = () => {
        worker.terminate();
        fail();
      };
    },
    // The index goes from worker to worker over a channel of their own, its arrays moved:
    // the page's thread copies none of it.
    renew() {
      const next = startWorker(url);
      if (!next) return null;
      const channel = new MessageChannel();
      const handover: ToSearchHost = { kind: "handover", to: channel.port1 };
      const adopt: ToSearchHost = { kind: "adopt", from: channel.port2 };
      worker.postMessage(handover, [channel.port1]);
      next.postMessage(adopt, [channel.port2]);
      return portOfWorker(next, url);
    },
    close: () => worker.terminate(),
  };
}

// A message carries at most this many characters of text, so copying it into the
// worker stays well inside a frame; the rest follow once the index has taken it in.
// WebKit copies a message on the page's thread: a megabyte of text held a key typed
// while a big workspace was being indexed for a few hundred milliseconds, and two
// messages of 128K characters still took 10 to 80 ms between two keys.
const MESSAGE_CHARS = 1 << 15;
/** Documents whose parked texts one read brings back. */
const READ_BACK_AT_ONCE = 200;
// Updates sent and not yet in the index, at most: the worker holds the texts of these
// alone, not a queued copy of the whole workspace while it indexes.
const UPDATES_IN_FLIGHT = 2;

interface Answer {
  ids: string[];
  scores: number[];
  total: number;
}

function abortError(): Error {
  return new DOMException("The search was aborted.", "AbortError");
}

// Texts wait while the user types or clicks, until input has paused this long: WebKit copies a
// message on the page's thread, and a key should not wait behind the copy.
export const FEED_AFTER_INPUT_MS = 120;

let lastInputAt = -Infinity;
let listening = false;
/** Milliseconds since the last key or press anywhere in the page (a large number before any). */
function sinceInput(): number {
  if (!listening && typeof window !== "undefined" && typeof window.addEventListener === "function") {
    listening = true;
    const note = () => (lastInputAt = performance.now());
    for (const type of ["keydown", "pointerdown", "wheel"]) window.addEventListener(type, note, { capture: true, passive: true });
  }
  return performance.now() - lastInputAt;
}

// A worker gives back little of what the texts it took in cost until it ends, and a built
// index that is only queried runs next to no collection: at 6,000 notes the worker held some
// 50 MB for an index of 11. Once this much text has gone into one worker and the index is idle,
// the index moves to a fresh worker and the old one ends.
export const RENEW_AFTER_CHARS = 4_000_000;
const RENEW_AFTER_MS = 2000;

export function createSearchService(
  makePort: () => SearchPort = () => workerSearchPort() ?? pageSearchPort(),
  options: { sinceInput?: () => number; renewAfter?: { chars: number; ms: number } } = {},
): SearchService {
  const quietFor = options.sinceInput ?? sinceInput;
  const renewAfter = options.renewAfter ?? { chars: RENEW_AFTER_CHARS, ms: RENEW_AFTER_MS };
  /** Characters of text sent to the port since it began. */
  let textSent = 0;
  /** The port whose index the current one is taking over, until it reports it holds it. */
  let retiring: SearchPort | null = null;
  let renewTimer: ReturnType<typeof setTimeout> | null = null;
  let feedTimer: ReturnType<typeof setTimeout> | null = null;
  let port: SearchPort;
  /** What the index has been sent, by relpath. */
  const sent = new CompactMap<Doc>();
  /** The first document of each relpath in the list last indexed. */
  const firsts = new FirstByRelpath();
  // The palette asks many queries over one list, often a product's part of the indexed one:
  // its relpath map is made once per list, from the list before it where they share entries.
  const others = new FirstByRelpath();
  const mapsOfLists = new WeakMap<readonly Doc[], StringMapView<Doc>>();
  const relpathMapOf = (docs: readonly Doc[]): StringMapView<Doc> => {
    if (firsts.holds(docs)) return firsts.map;
    let map = mapsOfLists.get(docs);
    if (!map) {
      others.update(docs);
      map = others.map;
      mapsOfLists.set(docs, map);
    }
    return map;
  };
  let outbox: Extract<ToSearchHost, { kind: "update" }>[] = [];
  /** The seqs of updates sent and not yet reported applied. */
  let unapplied: number[] = [];
  let state: SearchIndexState = { documents: 0, building: false, runsIn: "page" };
  let lastSeq = 0;
  let applied = 0;
  const listeners = new Set<(state: SearchIndexState) => void>();
  let idle: Array<() => void> = [];

  interface Asked {
    id: number;
    text: string;
    limit?: number;
    resolve: (hits: Answer) => void;
    reject: (error: unknown) => void;
    signal?: AbortSignal;
  }
  let nextQuery = 1;
  let inFlight: Asked | null = null;
  const waiting: Asked[] = [];

  const sendNextQuery = () => {
    while (!inFlight && waiting.length > 0) {
      const asked = waiting.shift()!;
      if (asked.signal?.aborted) {
        asked.reject(abortError());
        continue;
      }
      inFlight = asked;
      port.post({ kind: "query", id: asked.id, text: asked.text, limit: asked.limit });
    }
  };

  const settleIdle = () => {
    if (state.building) return;
    const waiters = idle;
    idle = [];
    for (const w of waiters) w();
  };

  const receive = (message: FromSearchHost) => {
    if (message.kind === "hits") {
      if (inFlight && inFlight.id === message.id) {
        const asked = inFlight;
        inFlight = null;
        asked.resolve(message);
      }
      sendNextQuery();
      renewLater();
      return;
    }
    applied = Math.max(applied, message.applied);
    feed();
    state = { documents: message.documents, building: applied < lastSeq, runsIn: port.runsIn };
    for (const l of listeners) l(state);
    settleIdle();
    renewLater();
  };

  const idleNow = () => !state.building && outbox.length === 0 && unapplied.length === 0 && !inFlight && waiting.length === 0;

  const renewLater = () => {
    if (renewTimer !== null || retiring || textSent < renewAfter.chars || !port.renew) return;
    renewTimer = setTimeout(() => {
      renewTimer = null;
      // Busy: the next answer or report looks again.
      if (retiring || !idleNow()) return;
      const old = port;
      const next = old.renew?.() ?? null;
      textSent = 0;
      if (!next) return;
      retiring = old;
      attach(next);
    }, renewAfter.ms);
  };

  const attach = (p: SearchPort) => {
    port = p;
    state = { ...state, runsIn: p.runsIn };
    p.listen(
      (message) => {
        // The last reports of a port taken over are not the index's any more.
        if (p !== port) return;
        if (retiring && message.kind === "indexed") {
          retiring.close?.();
          retiring = null;
        }
        receive(message);
      },
      () => {
        if (p === port || p === retiring) lost();
      },
    );
  };

  // The worker died: carry on in the page with everything it was given.
  const lost = () => {
    for (const p of [port, retiring]) p?.close?.();
    retiring = null;
    port = pageSearchPort();
    state = { ...state, runsIn: port.runsIn };
    port.listen(receive, () => {});
    outbox = [];
    unapplied = [];
    queueDocs([], [...sent.values()]);
    if (inFlight) {
      waiting.unshift(inFlight);
      inFlight = null;
    }
    sendNextQuery();
  };

  const connect = () => attach(makePort());

  const indexed = (doc: Doc): IndexedDoc => ({ id: doc.relpath, title: doc.title, raw: doc.raw });
  // A parked text is not read back to be removed: the index finds its terms itself.
  const dropped = (doc: Doc): DroppedDoc => ({ id: doc.relpath, title: doc.title, raw: isParked(doc) ? null : doc.raw });

  const feed = () => {
    unapplied = unapplied.filter((seq) => seq > applied);
    if (outbox.length === 0 || unapplied.length >= UPDATES_IN_FLIGHT || feedTimer !== null) return;
    const wait = FEED_AFTER_INPUT_MS - quietFor();
    if (wait > 0) {
      feedTimer = setTimeout(() => {
        feedTimer = null;
        feed();
      }, wait);
      return;
    }
    while (outbox.length > 0 && unapplied.length < UPDATES_IN_FLIGHT) {
      const message = outbox.shift()!;
      port.post(message);
      unapplied.push(message.seq);
    }
  };

  // Splits one update into messages of bounded text; the index applies them in order.
  const queueDocs = (drop: Doc[], put: Doc[]) => {
    const fresh = () => ({ kind: "update" as const, seq: ++lastSeq, drop: [] as DroppedDoc[], put: [] as IndexedDoc[] });
    let message = fresh();
    let chars = 0;
    const add = (list: "drop" | "put", doc: Doc) => {
      const entry = list === "put" ? indexed(doc) : dropped(doc);
      const length = entry.raw?.length ?? 0;
      if (chars > 0 && chars + length > MESSAGE_CHARS) {
        outbox.push(message);
        message = fresh();
        chars = 0;
      }
      if (list === "put") message.put.push(entry as IndexedDoc);
      else message.drop.push(entry);
      chars += length;
      if (list === "put") textSent += length;
    };
    for (const doc of drop) add("drop", doc);
    // Parked texts are read back a few hundred at a time rather than one by one.
    put.forEach((doc, i) => {
      if (i % READ_BACK_AT_ONCE === 0) readBack(put.slice(i, i + READ_BACK_AT_ONCE));
      add("put", doc);
    });
    if (message.drop.length + message.put.length > 0) outbox.push(message);
    else lastSeq -= 1;
    const wasBuilding = state.building;
    state = { ...state, building: applied < lastSeq };
    // A palette open meanwhile must not say "ready" over an index that is being changed.
    if (state.building && !wasBuilding) for (const l of listeners) l(state);
    feed();
  };

  connect();

  return {
    reindex(docs) {
      const changed = firsts.update(docs);
      const drop: Doc[] = [];
      const put: Doc[] = [];
      const look = (relpath: string) => {
        const doc = firsts.get(relpath);
        const old = sent.get(relpath);
        if (old === doc) return;
        if (!doc) {
          drop.push(old!);
          sent.delete(relpath);
          return;
        }
        // Same text in a new record: the index entry stands; keep the record it was made from.
        if (old && old.title === doc.title && sameText(old, doc)) return;
        if (old) drop.push(old);
        put.push(doc);
        sent.set(relpath, doc);
      };
      if (changed) for (const relpath of changed) look(relpath);
      else {
        for (const relpath of sent.keys()) if (!firsts.get(relpath)) look(relpath);
        for (const relpath of firsts.relpaths()) look(relpath);
      }
      if (drop.length + put.length > 0) queueDocs(drop, put);
    },
    async query(query, docs, options) {
      if (query.trim() === "") return [];
      const limit = options?.limit;
      const ask = (want: number | undefined) =>
        new Promise<Answer>((resolve, reject) => {
          waiting.push({ id: nextQuery++, text: query, limit: want, resolve, reject, signal: options?.signal });
          sendNextQuery();
        });
      const byRelpath = relpathMapOf(docs);
      // Hits outside `docs` are dropped here: when too many of the first ones were, ask for more.
      for (let want = limit; ; want = Math.max(1, want ?? 0) * 4) {
        const { ids, scores, total } = await ask(want);
        const hits: SearchHit[] = [];
        ids.forEach((id, k) => {
          const doc = byRelpath.get(id);
          if (doc) hits.push(new LazyHit(doc, scores[k], query));
        });
        if (limit === undefined || want === undefined || hits.length >= limit || ids.length >= total) {
          const first = hits.slice(0, limit);
          // The few hits a caller limits itself to are drawn with their snippets next: their texts
          // come back from their files in one request rather than one request a hit, while the
          // page goes on with other work.
          if (limit !== undefined) await readBackLater(first.map((hit) => hit.doc));
          return first;
        }
      }
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    state: () => state,
    whenIndexed() {
      return new Promise<void>((resolve) => {
        idle.push(resolve);
        settleIdle();
      });
    },
  };
}
