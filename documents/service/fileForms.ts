// What the docs service knows of each document file beyond its decoded text: whether it starts
// with a byte-order mark (written back on every save, so a marked file stays marked), and
// whether it holds bytes that are not UTF-8. Such bytes reach the page as U+FFFD; writing the
// text back would replace them for good, so a save over them needs the user's say-so.

import { CompactSet } from "../model/compactMap";

export const BYTE_ORDER_MARK = "\uFEFF";
export const REPLACEMENT_CHARACTER = "\uFFFD";

/** Whether the bytes are valid UTF-8 (a leading byte-order mark is allowed). */
export function isUtf8(bytes: Uint8Array): boolean {
  try {
    new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
}

export class FileForms {
  private readonly marked = new Set<string>();
  /** Read with U+FFFD in the text; whether the bytes are UTF-8 is not asked yet. */
  private readonly unchecked = new Set<string>();
  private readonly undecodable = new Set<string>();
  private readonly replaceable = new Set<string>();
  /** Read or written since the service began, so its mark (or none) is known. */
  private readonly seen = new CompactSet();

  /** The document's text from the file's text as read (mark kept); notes what the text hides. */
  read(key: string, stored: string): string {
    const marked = stored.startsWith(BYTE_ORDER_MARK);
    this.seen.add(key);
    if (marked) this.marked.add(key);
    else this.marked.delete(key);
    const text = marked ? stored.slice(1) : stored;
    if (text.includes(REPLACEMENT_CHARACTER)) {
      if (!this.undecodable.has(key)) this.unchecked.add(key);
    } else {
      this.clearBytes(key);
    }
    return text;
  }

  knows(key: string): boolean {
    return this.seen.has(key);
  }

  /** The text to write for a document's text: the mark goes back in front when the file had it. */
  stored(key: string, text: string): string {
    return this.marked.has(key) && !text.startsWith(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK + text : text;
  }

  /** After a write of `text`: the file is UTF-8 now. */
  wrote(key: string): void {
    this.seen.add(key);
    this.clearBytes(key);
  }

  /** A new file holds no mark, whatever a removed file of that name had. */
  created(key: string): void {
    this.marked.delete(key);
    this.seen.add(key);
    this.clearBytes(key);
  }

  /** A copy made as bytes is what its source was, the user's choice to edit it included. */
  copied(from: string, to: string): void {
    for (const set of [this.marked, this.unchecked, this.undecodable, this.replaceable, this.seen]) {
      if (set.has(from)) set.add(to);
      else set.delete(to);
    }
  }

  forget(key: string): void {
    for (const set of [this.marked, this.unchecked, this.undecodable, this.replaceable, this.seen]) set.delete(key);
  }

  needsByteCheck(key: string): boolean {
    return this.unchecked.has(key);
  }

  checked(key: string, utf8: boolean): void {
    this.unchecked.delete(key);
    if (utf8) this.undecodable.delete(key);
    else this.undecodable.add(key);
  }

  isUndecodable(key: string): boolean {
    return this.undecodable.has(key);
  }

  /** The user chose to edit the file and let its undecodable bytes become U+FFFD. */
  allowReplacing(key: string): void {
    this.replaceable.add(key);
  }

  mayReplace(key: string): boolean {
    return this.replaceable.has(key);
  }

  private clearBytes(key: string): void {
    this.unchecked.delete(key);
    this.undecodable.delete(key);
    this.replaceable.delete(key);
  }
}
