/**
 * Unsigned 32-bit hash over UTF-16 code units: h = 5381, then h = (h * 33 mod 2^32) XOR unit.
 * The echo suppression and the connected-folder sync compare texts by it.
 */
export function contentHash(text: string): number {
  let h = 5381;
  for (let i = 0; i < text.length; i++) {
    h = (Math.imul(h, 33) ^ text.charCodeAt(i)) >>> 0;
  }
  return h;
}
