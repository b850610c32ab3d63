// Every cut of a text by length goes through here. Lengths count UTF-16 units, as a string's
// `length` does; a cut never falls between the two halves of a character beyond the basic
// plane (an emoji, say), since a lone half cannot be written as UTF-8 and the host would read it
// as a replacement character.

const isHigh = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;
const isLow = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

/** `at`, moved back by one when it falls inside a surrogate pair of `text`. */
export function pairSafeIndex(text: string, at: number): number {
  if (at <= 0 || at >= text.length) return at;
  return isHigh(text.charCodeAt(at - 1)) && isLow(text.charCodeAt(at)) ? at - 1 : at;
}

/** The first `limit` units of `text` at most, one fewer when the cut would split a pair. */
export function cutText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  return text.slice(0, pairSafeIndex(text, Math.max(0, limit)));
}
