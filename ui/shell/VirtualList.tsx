// A list that draws only the rows in and near the visible part of its scroll box, so a list of
// thousands of documents costs what the window shows. Rows of one kind share one height, read
// from the first such row drawn; short lists are drawn whole.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode, type RefObject } from "react";

export interface VirtualListProps<T> {
  items: readonly T[];
  /** Draws one item as one element (with its key). */
  renderItem: (item: T, index: number) => ReactNode;
  /** The kind of an item, for lists that mix heads and rows of different heights. */
  kindOf?: (item: T) => string;
  /** The height in pixels assumed for a kind until one of its rows has been measured. */
  estimate?: number;
  /** The scrolling element the list sits in; the list's own element when absent. */
  scrollRef?: RefObject<HTMLElement | null>;
  /** Lists of at most this many items are drawn whole. */
  drawAllBelow?: number;
  className?: string;
  role?: string;
  "aria-label"?: string;
}

/** Pixels drawn above and below the visible part, so a quick scroll shows rows, not a gap. */
const OVERSCAN_PX = 800;
const DEFAULT_KIND = "row";

interface Window {
  start: number;
  end: number;
}

/** The first index whose bottom lies below `y`, by binary search over the running offsets. */
function indexAt(offsets: Float64Array, y: number): number {
  let lo = 0;
  let hi = offsets.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (offsets[mid + 1] <= y) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

export function VirtualList<T>(props: VirtualListProps<T>) {
  const { items, renderItem, kindOf, estimate = 28, scrollRef, drawAllBelow = 150 } = props;
  const listRef = useRef<HTMLDivElement>(null);
  const [heights, setHeights] = useState<ReadonlyMap<string, number>>(new Map());
  const whole = items.length <= drawAllBelow;

  // offsets[i] is the top of item i; offsets[n] the height of the whole list.
  const offsets = useMemo(() => {
    const out = new Float64Array(items.length + 1);
    if (whole) return out;
    for (let i = 0; i < items.length; i++) {
      const kind = kindOf ? kindOf(items[i]) : DEFAULT_KIND;
      out[i + 1] = out[i] + (heights.get(kind) ?? estimate);
    }
    return out;
  }, [items, kindOf, heights, estimate, whole]);

  // The first drawing of a long list shows the visible rows alone, as soon as the box is
  // measured: rows are costly to lay out the first time (some half a millisecond each), and the
  // ones out of sight follow a frame later.
  const [overscan, setOverscan] = useState(0);
  useEffect(() => {
    if (whole || overscan > 0) return undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => setOverscan(OVERSCAN_PX), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [whole, overscan]);

  const compute = useCallback((): Window => {
    const list = listRef.current;
    const scroller = scrollRef?.current ?? list;
    if (!list || !scroller) return { start: 0, end: Math.min(items.length, 60) };
    // What can be seen is the scroll box's part inside the window. A box whose stylesheet is not
    // applied yet grows to its whole content, and drawing all of it then costs seconds of layout
    // on a big list.
    const box = scroller.getBoundingClientRect();
    const seenTop = Math.max(box.top, 0);
    const seenBottom = Math.min(box.top + (scroller.clientHeight || window.innerHeight), window.innerHeight);
    // The list's top in window coordinates; a list that is its own scroll box moves its rows by its scrolling.
    const listTop = list === scroller ? box.top - scroller.scrollTop : list.getBoundingClientRect().top;
    const top = seenTop - listTop - overscan;
    const bottom = Math.max(seenBottom, seenTop) - listTop + overscan;
    const start = indexAt(offsets, Math.max(0, top));
    const end = Math.min(items.length, indexAt(offsets, Math.max(0, bottom)) + 1);
    return { start, end };
  }, [items.length, offsets, scrollRef, overscan]);

  // No rows before the box is measured, which the layout effect below does before anything is
  // shown: drawn first, a guess of rows would be laid out and then taken away again.
  const [range, setRange] = useState<Window>({ start: 0, end: 0 });

  useLayoutEffect(() => {
    if (whole) return undefined;
    const update = () =>
      setRange((old) => {
        const next = compute();
        return next.start === old.start && next.end === old.end ? old : next;
      });
    update();
    const scroller = scrollRef?.current ?? listRef.current;
    if (!scroller) return undefined;
    scroller.addEventListener("scroll", update, { passive: true });
    window.addEventListener("resize", update);
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(update) : null;
    observer?.observe(scroller);
    return () => {
      scroller.removeEventListener("scroll", update);
      window.removeEventListener("resize", update);
      observer?.disconnect();
    };
  }, [compute, scrollRef, whole]);

  // Heights of kinds not measured yet, from the rows just drawn: the distance to the next row,
  // so margins count.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (whole || !list) return;
    const children = list.children;
    let found: Map<string, number> | null = null;
    for (let i = range.start; i < range.end; i++) {
      const kind = kindOf ? kindOf(items[i]) : DEFAULT_KIND;
      if (heights.has(kind) || found?.has(kind)) continue;
      const el = children[i - range.start + 1] as HTMLElement | undefined;
      const next = children[i - range.start + 2] as HTMLElement | undefined;
      if (!el || !next) continue;
      const h = next.getBoundingClientRect().top - el.getBoundingClientRect().top;
      if (h > 0) (found ??= new Map()).set(kind, h);
    }
    if (found) setHeights((old) => new Map([...old, ...found!]));
  });

  if (whole) {
    return (
      <div ref={listRef} className={props.className} role={props.role} aria-label={props["aria-label"]}>
        {items.map(renderItem)}
      </div>
    );
  }
  const start = Math.min(range.start, items.length);
  const end = Math.min(range.end, items.length);
  const drawn: ReactNode[] = [];
  for (let i = start; i < end; i++) drawn.push(renderItem(items[i], i));
  return (
    <div ref={listRef} className={props.className} role={props.role} aria-label={props["aria-label"]} data-virtual-rows={items.length}>
      <div aria-hidden style={{ height: offsets[start] }} />
      {drawn}
      <div aria-hidden style={{ height: offsets[items.length] - offsets[end] }} />
    </div>
  );
}
