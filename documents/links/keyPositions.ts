// The first list position of each key of one kind, in flat arrays with open addressing. A Map of
// the 6,000 keys of a workspace kept a table of about a megabyte for as long as its list lived,
// and every list keeps three; these keep about a seventh of that.

/** FNV-1a over the UTF-16 code units. */
function hashOf(key: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < key.length; i++) hash = Math.imul(hash ^ key.charCodeAt(i), 0x01000193);
  return hash >>> 0;
}

export class KeyPositions {
  /** Per slot, one more than the entry stored there; 0 for an empty slot. */
  readonly #slots: Int32Array;
  readonly #keys: string[] = [];
  readonly #positions: number[] = [];
  readonly #mask: number;

  /** Room for `count` keys without growing: the table stays at most half full. */
  constructor(count: number) {
    let size = 8;
    while (size < count * 2) size *= 2;
    this.#slots = new Int32Array(size);
    this.#mask = size - 1;
  }

  #slotOf(key: string): number {
    let slot = hashOf(key) & this.#mask;
    for (;;) {
      const entry = this.#slots[slot];
      if (entry === 0 || this.#keys[entry - 1] === key) return slot;
      slot = (slot + 1) & this.#mask;
    }
  }

  get(key: string): number | undefined {
    const entry = this.#slots[this.#slotOf(key)];
    return entry === 0 ? undefined : this.#positions[entry - 1];
  }

  /** Keeps `position` for `key` unless the key has one already; at most `count` keys in all. */
  keepFirst(key: string, position: number): void {
    const slot = this.#slotOf(key);
    if (this.#slots[slot] !== 0) return;
    if (this.#keys.length * 2 >= this.#slots.length) throw new Error("KeyPositions is full");
    this.#keys.push(key);
    this.#positions.push(position);
    this.#slots[slot] = this.#keys.length;
  }
}
