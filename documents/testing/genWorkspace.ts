// Seeded, pure generator of document workspaces shared by the property tests and
// the webview benchmarks. The same seed always gives the same documents, so a
// failing property run can be replayed by its seed alone.
import { buildDoc, type Doc } from "../model/doc";

export type Rng = () => number;

/** mulberry32: small, fast and good enough to shuffle test data. */
export function seededRng(seed: number): Rng {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function pick<T>(rng: Rng, items: readonly T[]): T {
  return items[Math.floor(rng() * items.length)];
}

export function intBetween(rng: Rng, lo: number, hi: number): number {
  return lo + Math.floor(rng() * (hi - lo + 1));
}

const SYLLABLES = ["ka", "lo", "mi", "ren", "sto", "va", "dor", "pel", "qui", "tas", "ne", "bru", "fi", "gal", "zo", "hem"];

function makeWord(rng: Rng): string {
  let word = "";
  const n = intBetween(rng, 1, 3);
  for (let i = 0; i < n; i++) word += pick(rng, SYLLABLES);
  return word;
}

export interface WorkspaceOptions {
  seed: number;
  /** Number of documents. */
  docs: number;
  /** Rough size of a document body in characters. */
  docChars?: number;
  /** Wikilinks written into each document. */
  linksPerDoc?: number;
  /** Distinct words the prose is drawn from; a small vocabulary makes search ties. */
  vocabulary?: number;
  /** Distinct base names; fewer names than documents makes bare-name collisions. */
  names?: number;
  /** Chance that a paragraph is taken, slightly altered, from the shared pool. */
  sharedParagraphRate?: number;
}

interface Shape {
  rng: Rng;
  words: string[];
  names: string[];
  folders: string[];
  pool: string[][];
}

function paragraphWords(rng: Rng, words: readonly string[], count: number): string[] {
  return Array.from({ length: count }, () => pick(rng, words));
}

/** A pooled passage, copied as is or with one or two words changed. */
function sharedParagraph(shape: Shape): string {
  const { rng } = shape;
  const words = [...pick(rng, shape.pool)];
  const changes = pick(rng, [0, 0, 1, 2]);
  for (let i = 0; i < changes; i++) words[Math.floor(rng() * words.length)] = pick(rng, shape.words);
  return words.join(" ");
}

function linkTarget(shape: Shape, relpaths: readonly string[], titles: readonly string[]): string {
  const { rng } = shape;
  const relpath = pick(rng, relpaths);
  const base = relpath.slice(relpath.lastIndexOf("/") + 1);
  const bare = base.replace(/\.md$/, "");
  switch (Math.floor(rng() * 9)) {
    case 0:
      return relpath;
    case 1:
      return relpath.replace(/\.md$/, "").toUpperCase();
    case 2:
      return bare;
    case 3:
      return base.replace(/\.md$/, ".MD");
    case 4:
      return pick(rng, titles);
    case 5:
      return `${pick(rng, shape.folders)}/${bare}`;
    case 6:
      return ` ${bare} `;
    case 7:
      return `${bare}|alias`;
    default:
      return makeWord(rng);
  }
}

function bodyText(shape: Shape, opts: Required<WorkspaceOptions>, relpaths: string[], titles: string[]): string {
  const { rng } = shape;
  const parts: string[] = [];
  let size = 0;
  let links = 0;
  while (size < opts.docChars) {
    const roll = rng();
    let part: string;
    if (roll < 0.12) part = `${"#".repeat(intBetween(rng, 1, 3))} ${paragraphWords(rng, shape.words, 3).join(" ")}`;
    else if (roll < 0.17) part = "```\n" + paragraphWords(rng, shape.words, 6).join(" ") + "\n\n" + makeWord(rng) + "\n```";
    else if (rng() < opts.sharedParagraphRate) part = sharedParagraph(shape);
    else {
      const words = paragraphWords(rng, shape.words, intBetween(rng, 5, 60));
      if (links < opts.linksPerDoc) {
        const at = Math.floor(rng() * words.length);
        words.splice(at, 0, `[[${linkTarget(shape, relpaths, titles)}]]`);
        links += 1;
      }
      if (rng() < 0.1) words.push(`[see](${pick(rng, ["../", "./", "/", ""])}${pick(rng, relpaths)}#part)`);
      part = words.join(" ");
    }
    parts.push(part);
    size += part.length + 2;
  }
  while (links < opts.linksPerDoc) {
    parts.push(`See [[${linkTarget(shape, relpaths, titles)}]].`);
    links += 1;
  }
  return parts.join(pick(rng, ["\n\n", "\n\n", "\n"])) + "\n";
}

/** A list of documents with nested folders, colliding names and titles, and repeated passages. */
export function genWorkspace(options: WorkspaceOptions): Doc[] {
  const opts: Required<WorkspaceOptions> = {
    docChars: 5000,
    linksPerDoc: 10,
    vocabulary: 400,
    names: Math.max(4, Math.ceil(options.docs * 0.7)),
    sharedParagraphRate: 0.08,
    ...options,
  };
  const rng = seededRng(opts.seed);
  const words = Array.from({ length: opts.vocabulary }, () => makeWord(rng));
  const names = Array.from({ length: opts.names }, () => makeWord(rng));
  const folders = ["docs", "docs/guides", "docs/guides/api", "notes", "notes/2024/q1", "adr", "plans/next"];
  const pool = Array.from({ length: 12 }, () => paragraphWords(rng, words, intBetween(rng, 6, 30)));
  const shape: Shape = { rng, words, names, folders, pool };

  const relpaths: string[] = [];
  const taken = new Set<string>();
  while (relpaths.length < opts.docs) {
    const folder = rng() < 0.25 ? "" : pick(rng, folders) + "/";
    const name = pick(rng, names);
    const prefix = pick(rng, ["", "", "", "plan-", "adr-", "arch-", "rules-"]);
    const relpath = `${folder}${prefix}${name}.md`;
    if (taken.has(relpath)) continue;
    taken.add(relpath);
    relpaths.push(relpath);
  }
  // Some titles repeat other documents' names so the title test competes with the path tests.
  const titles = relpaths.map((_, i) => (rng() < 0.3 ? pick(rng, names) : `${pick(rng, words)} ${i}`));

  return relpaths.map((relpath, i) => {
    const front =
      rng() < 0.7
        ? `---\ntitle: ${titles[i]}\n${rng() < 0.5 ? `type: ${pick(rng, ["rules", "plan", "arch", "adr", "note", "response"])}\n` : ""}---\n\n`
        : "";
    const raw = front + bodyText(shape, opts, relpaths, titles);
    return buildDoc({ path: `/ws/${relpath}`, relpath, raw });
  });
}

/**
 * The list after a burst of autosaves: a few documents get new text (some only a
 * changed word, some a changed title or a new link), one may be added or removed.
 */
export function editWorkspace(docs: readonly Doc[], rng: Rng, edits = 3): Doc[] {
  const next = [...docs];
  for (let e = 0; e < edits && next.length > 0; e++) {
    const i = Math.floor(rng() * next.length);
    const doc = next[i];
    const roll = rng();
    let raw: string;
    if (roll < 0.4) raw = doc.raw.replace(/([a-z]+)(?![^[]*\]\])/, (w) => w + "x");
    else if (roll < 0.6) raw = doc.raw + `\nAlso [[${pick(rng, next).name}]].\n`;
    else if (roll < 0.75) raw = `---\ntitle: ${pick(rng, next).name.replace(/\.md$/, "")}\n---\n` + doc.raw;
    else raw = doc.raw + "\n" + doc.raw.slice(0, 200) + "\n";
    next[i] = buildDoc({ path: doc.path, relpath: doc.relpath, raw });
  }
  if (rng() < 0.3 && next.length > 1) next.splice(Math.floor(rng() * next.length), 1);
  if (rng() < 0.3) {
    const source = pick(rng, docs);
    const relpath = `added/${next.length}-${source.name}`;
    next.splice(Math.floor(rng() * (next.length + 1)), 0, buildDoc({ path: `/ws/${relpath}`, relpath, raw: source.raw }));
  }
  return next;
}

/** Prompt cards of the shape the link graph and the map document read. */
export function genCards(
  docs: readonly Doc[],
  rng: Rng,
  count: number,
): { id: string; title: string; stage: string; order: number; contextPaths: string[] }[] {
  const stages = ["idea", "todo", "in-progress", "done"];
  return Array.from({ length: count }, (_, i) => ({
    id: `c${i}`,
    title: `Card ${i}`,
    stage: pick(rng, stages),
    order: intBetween(rng, 0, 5),
    contextPaths: Array.from({ length: intBetween(rng, 0, 4) }, () =>
      rng() < 0.8 && docs.length > 0 ? pick(rng, docs).relpath : "missing/x.md",
    ),
  }));
}
