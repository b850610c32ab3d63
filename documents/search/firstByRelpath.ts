// The first document of each relpath in a list, carried from one list to the next.
//
// The stores replace the document list on every change, and a new list differs from the
// one before it in a few neighbouring places (a document saved, added or removed). Only
// the run of entries between the common start and the common end is looked at, so a
// change costs what changed, not a map over every document of the workspace.
import { CompactMap, type StringMapView } from "../model/compactMap";
import type { Doc } from "../model/doc";

export class FirstByRelpath {
  #seen: Doc[] = [];
  #list: readonly Doc[] | null = null;
  #map = new CompactMap<Doc>();
  // A list holding one relpath twice is kept whole: which one is first depends on the
  // entries outside the run that changed.
  #repeats = false;
  // The map was handed out: the next change works on a copy, so the holder's stays as it was.
  #lent = false;

  /** The map of the list last given to `update`; it never changes after it is handed out. */
  get map(): StringMapView<Doc> {
    this.#lent = true;
    return this.#map;
  }

  /** The first document with `relpath` in the list last given. */
  get(relpath: string): Doc | undefined {
    return this.#map.get(relpath);
  }

  /** The relpaths of the list last given, in no set order; read it before the next `update`. */
  relpaths(): IterableIterator<string> {
    return this.#map.keys();
  }

  /** Whether `docs` is the list last given, unchanged. */
  holds(docs: readonly Doc[]): boolean {
    return docs === this.#list && docs.length === this.#seen.length;
  }

  /**
   * Brings the map to `docs`. Returns the relpaths whose first document may have changed,
   * or null when the map was made anew (every relpath of the old and the new list may have).
   */
  update(docs: readonly Doc[]): Set<string> | null {
    const before = this.#seen;
    // A copy of the entries, so a list changed in place after this call is still compared
    // against what it held here.
    this.#seen = docs.slice();
    this.#list = docs;
    if (this.#repeats || before.length === 0) return this.#rebuild(docs);
    const shorter = Math.min(before.length, docs.length);
    let start = 0;
    while (start < shorter && before[start] === docs[start]) start++;
    let endBefore = before.length;
    let endNow = docs.length;
    while (endBefore > start && endNow > start && before[endBefore - 1] === docs[endNow - 1]) {
      endBefore--;
      endNow--;
    }
    // Nothing in common: a map made anew costs less than taking the old one apart.
    if (endBefore - start + (endNow - start) > docs.length) return this.#rebuild(docs);
    const map = this.#lent ? this.#map.clone() : this.#map;
    const changed = new Set<string>();
    for (let i = start; i < endBefore; i++) {
      const { relpath } = before[i];
      map.delete(relpath);
      changed.add(relpath);
    }
    for (let i = start; i < endNow; i++) {
      const doc = docs[i];
      const { relpath } = doc;
      if (map.has(relpath)) return this.#rebuild(docs);
      map.set(relpath, doc);
      changed.add(relpath);
    }
    this.#map = map;
    this.#lent = false;
    return changed;
  }

  #rebuild(docs: readonly Doc[]): null {
    const map = new CompactMap<Doc>(docs.length);
    for (const doc of docs) if (!map.has(doc.relpath)) map.set(doc.relpath, doc);
    this.#map = map;
    this.#lent = false;
    this.#repeats = map.size < docs.length;
    return null;
  }
}
