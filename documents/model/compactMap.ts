// Maps and sets keyed by strings in flat arrays with open addressing. A Map keeps a table of some
// 170 bytes an entry for as long as it lives, about a megabyte for the 6,000 documents of a
// workspace, and the app keeps several such for as long as the workspace is open; these keep
// some 25 bytes an entry besides the keys and values themselves.

/** FNV-1a over the UTF-16 code units. */
function hashOf(key: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < key.length; i++) hash = Math.imul(hash ^ key.charCodeAt(i), 0x01000193);
  return hash >>> 0;
}

/** A table at most half full with `count` slots taken. */
function tableSize(count: number): number {
  let size = 8;
  while (size < count * 2) size *= 2;
  return size;
}

const EMPTY = 0;
const REMOVED = -1;

/** The part of a Map the app reads: entries in the order they were first set. */
export interface StringMapView<V> {
  readonly size: number;
  get(key: string): V | undefined;
  has(key: string): boolean;
  keys(): IterableIterator<string>;
  values(): IterableIterator<V>;
}

export class CompactMap<V> implements StringMapView<V> {
  /** Per slot, one more than the entry stored there; EMPTY, or REMOVED where one was taken out. */
  #slots: Int32Array;
  /** Entries by the order they were set; a removed one leaves a hole until the table is rebuilt. */
  #keys: (string | undefined)[] = [];
  #values: (V | undefined)[] = [];
  #size = 0;
  /** Slots not EMPTY. */
  #taken = 0;

  /** Room for `expected` entries before the table grows. */
  constructor(expected = 0) {
    this.#slots = new Int32Array(tableSize(expected));
  }

  get size(): number {
    return this.#size;
  }

  /** The slot holding `key`, else -1 - (the slot it would go to). */
  #find(key: string): number {
    const slots = this.#slots;
    const mask = slots.length - 1;
    let free = -1;
    for (let slot = hashOf(key) & mask; ; slot = (slot + 1) & mask) {
      const entry = slots[slot];
      if (entry === EMPTY) return -1 - (free >= 0 ? free : slot);
      if (entry === REMOVED) {
        if (free < 0) free = slot;
      } else if (this.#keys[entry - 1] === key) {
        return slot;
      }
    }
  }

  get(key: string): V | undefined {
    const slot = this.#find(key);
    return slot < 0 ? undefined : this.#values[this.#slots[slot] - 1];
  }

  has(key: string): boolean {
    return this.#find(key) >= 0;
  }

  set(key: string, value: V): this {
    let slot = this.#find(key);
    if (slot >= 0) {
      this.#values[this.#slots[slot] - 1] = value;
      return this;
    }
    if ((this.#taken + 1) * 2 > this.#slots.length) {
      this.#rebuild(this.#size + 1);
      slot = this.#find(key);
    }
    slot = -1 - slot;
    if (this.#slots[slot] === EMPTY) this.#taken++;
    this.#keys.push(key);
    this.#values.push(value);
    this.#slots[slot] = this.#keys.length;
    this.#size++;
    return this;
  }

  delete(key: string): boolean {
    const slot = this.#find(key);
    if (slot < 0) return false;
    const entry = this.#slots[slot] - 1;
    this.#slots[slot] = REMOVED;
    this.#keys[entry] = undefined;
    this.#values[entry] = undefined;
    this.#size--;
    // Holes past the live entries are let go of at once.
    if (this.#keys.length > 2 * this.#size + 8) this.#rebuild(this.#size);
    return true;
  }

  clear(): void {
    this.#slots = new Int32Array(tableSize(0));
    this.#keys = [];
    this.#values = [];
    this.#size = 0;
    this.#taken = 0;
  }

  /** A map of its own with the same entries. */
  clone(): CompactMap<V> {
    const copy = new CompactMap<V>();
    copy.#slots = this.#slots.slice();
    copy.#keys = this.#keys.slice();
    copy.#values = this.#values.slice();
    copy.#size = this.#size;
    copy.#taken = this.#taken;
    return copy;
  }

  // The entries of the moment they are asked for, less those taken out meanwhile: a rebuild
  // while the caller goes through them makes new arrays, which are then asked.
  *keys(): IterableIterator<string> {
    const keys = this.#keys;
    for (let i = 0; i < keys.length; i++) {
      const key = keys[i];
      if (key !== undefined && (keys === this.#keys || this.has(key))) yield key;
    }
  }

  *values(): IterableIterator<V> {
    const keys = this.#keys;
    const values = this.#values;
    for (let i = 0; i < keys.length; i++) {
      const key = keys[i];
      if (key === undefined) continue;
      if (keys === this.#keys) yield values[i] as V;
      else if (this.has(key)) yield this.get(key) as V;
    }
  }

  /** A table sized for `count` entries, the live ones moved up in their order. */
  #rebuild(count: number): void {
    const keys = this.#keys;
    const values = this.#values;
    this.#slots = new Int32Array(tableSize(Math.max(count, this.#size)));
    this.#keys = [];
    this.#values = [];
    this.#size = 0;
    this.#taken = 0;
    for (let i = 0; i < keys.length; i++) {
      const key = keys[i];
      if (key !== undefined) this.set(key, values[i] as V);
    }
  }
}

/** A set of strings over a `CompactMap`. */
export class CompactSet {
  readonly #map = new CompactMap<true>();

  get size(): number {
    return this.#map.size;
  }

  has(key: string): boolean {
    return this.#map.has(key);
  }

  add(key: string): this {
    this.#map.set(key, true);
    return this;
  }

  delete(key: string): boolean {
    return this.#map.delete(key);
  }
}
