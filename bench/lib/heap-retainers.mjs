// What holds the memory of a JavaScriptCore heap snapshot (the inspector's `Heap.snapshot`):
// each object's retained size over the dominator tree, the biggest holders with the path of
// fields that leads to them, and the strings summed by the field that alone keeps them.
//
//   node bench/lib/heap-retainers.mjs <snapshot.json> [top]
// The snapshot holds no string contents; a path such as `Object<-raw Array<-[12]` reads as
// "an object's field raw, held in element 12 of an array".
import { readFileSync } from "node:fs";

/**
 * Dominators by the iterative algorithm of Cooper, Harvey and Kennedy over the snapshot's
 * graph from node id 0 (the root). Returns per node index: class, own size, retained size,
 * immediate dominator (-1 when unreachable) and the name of the edge it is held by.
 */
export function retainers(snapshot) {
  const { nodes, edges, nodeClassNames, edgeNames, edgeTypes } = snapshot;
  const n = nodes.length / 4;
  const index = new Map();
  const size = new Float64Array(n);
  const cls = new Int32Array(n);
  for (let i = 0; i < n; i++) {
    index.set(nodes[i * 4], i);
    size[i] = nodes[i * 4 + 1];
    cls[i] = nodes[i * 4 + 2];
  }
  const e = edges.length / 4;
  const from = new Int32Array(e);
  const to = new Int32Array(e);
  const label = new Array(e);
  const start = new Int32Array(n + 1);
  for (let k = 0; k < e; k++) {
    from[k] = index.get(edges[k * 4]) ?? -1;
    to[k] = index.get(edges[k * 4 + 1]) ?? -1;
    const type = edgeTypes[edges[k * 4 + 2]];
    const data = edges[k * 4 + 3];
    label[k] = type === "Index" ? `[${data}]` : type === "Internal" ? "(internal)" : edgeNames[data];
    if (from[k] >= 0) start[from[k] + 1]++;
  }
  for (let i = 0; i < n; i++) start[i + 1] += start[i];
  const out = new Int32Array(e);
  const fill = start.slice();
  for (let k = 0; k < e; k++) if (from[k] >= 0) out[fill[from[k]]++] = k;

  // Postorder from the root, without recursion (the graph is deep).
  const root = index.get(0);
  const post = new Int32Array(n).fill(-1);
  const order = [];
  const seen = new Uint8Array(n);
  const stack = [root];
  const at = start.slice();
  seen[root] = 1;
  while (stack.length) {
    const v = stack[stack.length - 1];
    if (at[v] < start[v + 1]) {
      const w = to[out[at[v]++]];
      if (w >= 0 && !seen[w]) {
        seen[w] = 1;
        stack.push(w);
      }
    } else {
      post[v] = order.length;
      order.push(v);
      stack.pop();
    }
  }
  const preds = Array.from({ length: n }, () => []);
  for (let k = 0; k < e; k++) if (from[k] >= 0 && to[k] >= 0 && seen[from[k]]) preds[to[k]].push(from[k]);
  const idom = new Int32Array(n).fill(-1);
  idom[root] = root;
  const meet = (a, b) => {
    while (a !== b) {
      while (post[a] < post[b]) a = idom[a];
      while (post[b] < post[a]) b = idom[b];
    }
    return a;
  };
  for (let changed = true; changed; ) {
    changed = false;
    for (let i = order.length - 1; i >= 0; i--) {
      const v = order[i];
      if (v === root) continue;
      let d = -1;
      for (const p of preds[v]) if (idom[p] >= 0) d = d < 0 ? p : meet(p, d);
      if (d >= 0 && idom[v] !== d) {
        idom[v] = d;
        changed = true;
      }
    }
  }
  const retained = Float64Array.from(size);
  for (const v of order) if (v !== root && idom[v] >= 0) retained[idom[v]] += retained[v];
  const heldBy = (v) => {
    const d = idom[v];
    if (d < 0 || d === v) return "";
    for (let k = start[d]; k < start[d + 1]; k++) if (to[out[k]] === v) return label[out[k]];
    return "?";
  };
  const className = (v) => nodeClassNames[cls[v]];
  const path = (v, depth = 8) => {
    const parts = [];
    for (let c = v; c !== root && idom[c] >= 0 && parts.length < depth; c = idom[c]) parts.push(`${className(c)}<-${heldBy(c)}`);
    return parts.join(" ");
  };
  return { count: n, root, size, retained, idom, className, heldBy, path };
}

/** The biggest holders below the root, and the strings summed by what alone keeps them. */
export function describeHeap(snapshot, { top = 25, minBytes = 1e6 } = {}) {
  const r = retainers(snapshot);
  let total = 0;
  for (let i = 0; i < r.count; i++) total += r.size[i];
  const holders = [];
  for (let v = 0; v < r.count; v++) if (v !== r.root && r.retained[v] >= minBytes) holders.push(v);
  holders.sort((a, b) => r.retained[b] - r.retained[a]);
  const strings = new Map();
  for (let v = 0; v < r.count; v++) {
    if (r.className(v) !== "string") continue;
    const d = r.idom[v];
    const key = d < 0 ? "(unreachable)" : `${r.className(d)}.${r.heldBy(v)}`;
    strings.set(key, (strings.get(key) ?? 0) + r.size[v]);
  }
  const byClass = new Map();
  for (let v = 0; v < r.count; v++) byClass.set(r.className(v), (byClass.get(r.className(v)) ?? 0) + r.size[v]);
  return {
    total,
    classes: [...byClass].sort((a, b) => b[1] - a[1]).slice(0, 6),
    holders: holders.slice(0, top).map((v) => ({ bytes: r.retained[v], path: r.path(v) })),
    strings: [...strings].sort((a, b) => b[1] - a[1]).slice(0, 12),
  };
}

export function printHeap(label, snapshot, options) {
  const mb = (b) => (b / 1e6).toFixed(1).padStart(7);
  const d = describeHeap(snapshot, options);
  console.log(`${label}: ${mb(d.total).trim()} MB in the snapshot (${d.classes.map(([c, b]) => `${c} ${mb(b).trim()}`).join(", ")}); biggest holders (retained):`);
  for (const h of d.holders) console.log(`  ${mb(h.bytes)} MB ${h.path}`);
  console.log(`${label}: strings by the field that alone keeps them:`);
  for (const [key, bytes] of d.strings) console.log(`  ${mb(bytes)} MB ${key}`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const file = process.argv[2];
  if (!file) {
    console.error("usage: node bench/lib/heap-retainers.mjs <snapshot.json> [top]");
    process.exit(2);
  }
  printHeap(file, JSON.parse(readFileSync(file, "utf8")), { top: Number(process.argv[3] ?? 25) });
}
