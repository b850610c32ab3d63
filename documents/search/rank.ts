// Ordering a query's hits. MiniSearch sorts its result objects with a
// comparator, stable, best score first; a comparator call per comparison is a
// large part of a query that reaches every document in the webview. A stable
// radix sort on the scores' bits gives the same order in a few linear passes.

const probe = new Int32Array(new Float64Array([1]).buffer);
/** Which 32-bit half of a double holds its sign and exponent on this machine. */
const HIGH = probe[1] === 0x3ff00000 ? 1 : 0;
const LOW = 1 - HIGH;

// Reused between calls: a query ranks thousands of hits, and fresh arrays each
// time are what makes the collector pause while the user types.
let buffers = { low: new Int32Array(0), high: new Int32Array(0), order: new Int32Array(0), spare: new Int32Array(0) };

function buffersFor(n: number) {
  if (buffers.low.length < n) {
    const size = Math.max(n, 2 * buffers.low.length);
    buffers = { low: new Int32Array(size), high: new Int32Array(size), order: new Int32Array(size), spare: new Int32Array(size) };
  }
  return buffers;
}

function stableByComparator(scores: Float64Array): Int32Array {
  const order = Array.from(scores, (_, i) => i);
  order.sort((a, b) => scores[b] - scores[a] || a - b);
  return Int32Array.from(order);
}

/**
 * Positions of `scores` from the highest score to the lowest; equal scores keep
 * their positions' order, as a stable sort by descending score would. The
 * result is valid until the next call: copy what is kept.
 */
export function rankDescending(scores: Float64Array): Int32Array {
  const n = scores.length;
  // The bit patterns of positive doubles order like their values; anything else
  // (zero, negative, NaN) takes the comparator, which scoring never needs.
  for (let i = 0; i < n; i++) if (!(scores[i] > 0)) return stableByComparator(scores);
  // The complemented halves in two plain arrays: reading through a view of the
  // scores' buffer is several times slower in the webview, and an unsigned
  // element above 2^31 may be read as a double.
  const view = new Int32Array(scores.buffer, scores.byteOffset, n * 2);
  const { low, high } = buffersFor(n);
  let { order, spare } = buffers;
  for (let i = 0; i < n; i++) {
    low[i] = ~view[2 * i + LOW];
    high[i] = ~view[2 * i + HIGH];
    order[i] = i;
  }
  const counts = new Int32Array(256);
  // Least significant byte first; each pass is stable, so equal keys keep their positions' order.
  for (const key of [low, high]) {
    for (let shift = 0; shift < 32; shift += 8) {
      counts.fill(0);
      for (let i = 0; i < n; i++) counts[(key[i] >>> shift) & 255] += 1;
      if (counts[(key[0] >>> shift) & 255] === n) continue; // every key shares this byte
      let sum = 0;
      for (let d = 0; d < 256; d++) {
        const c = counts[d];
        counts[d] = sum;
        sum += c;
      }
      for (let i = 0; i < n; i++) {
        const at = order[i];
        spare[counts[(key[at] >>> shift) & 255]++] = at;
      }
      const done = order;
      order = spare;
      spare = done;
    }
  }
  return order.subarray(0, n);
}
