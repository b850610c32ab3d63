// The command palette: commands, files and full-text hits in one keyboard-driven list.
import { memo, useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { useModalFocus } from "../../shell/useModalFocus";
import { DocTypeSwatch, Icon } from "../../shell/icons";
import { useEscapeKey } from "../../shell/useEscapeKey";
import {
  asksSearch,
  commandRows,
  fileRows,
  FILE_ROWS,
  hitRows,
  HIT_ROWS,
  prepareFileRows,
  splitFileName,
  type PaletteCommand,
  type PaletteRow,
  type SearchHitLike,
  type PaletteDoc,
} from "./paletteRows";
import { keyLabel } from "../../shell/keyNames";

/** How long a key's rows wait for its answer before they are drawn without it. */
const HOLD_MS = 60;

/** The state of the index behind `search`, so the palette can ask again as it fills. */
export interface PaletteSearchIndex {
  subscribe(listener: (state: { building: boolean }) => void): () => void;
  state(): { building: boolean; runsIn?: string };
}

export function CommandPalette(props: {
  docs: readonly PaletteDoc[];
  commands: readonly PaletteCommand[];
  /** The first `limit` hits for a query; a query whose signal aborts may reject. */
  search: (query: string, signal: AbortSignal, limit: number) => Promise<readonly SearchHitLike[]>;
  searchIndex?: PaletteSearchIndex;
  onOpenDoc(doc: PaletteDoc): void;
  onClose: () => void;
}) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const { onClose, search, searchIndex } = props;
  const [query, setQuery] = useState("");
  const [cursor, setCursor] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  useEscapeKey(onClose);
  useEffect(() => input.current?.focus(), []);
  // The names are lower-cased in a task of their own once the palette is drawn, not by the first key.
  const { docs } = props;
  useEffect(() => {
    const timer = setTimeout(() => prepareFileRows(docs), 0);
    return () => clearTimeout(timer);
  }, [docs]);

  // What the rows are drawn from: a trimmed query and the hits of the last answer. The hits stay
  // until the next answer comes, so typing does not make the group blink. Without a GPU every
  // frame that changes the list is painted on the page's thread, so a key that asks the search
  // draws its rows once, with its answer, rather than once for the key and again for the answer;
  // a slow answer lets the key's rows be drawn after HOLD_MS with the hits before them. A changed
  // index asks again.
  const [shown, setShown] = useState<{ query: string; answered: string; hits: readonly SearchHitLike[] }>({ query: "", answered: "", hits: [] });
  const [indexTurn, setIndexTurn] = useState(0);
  const [building, setBuilding] = useState(() => searchIndex?.state().building ?? false);
  useEffect(() => {
    if (!searchIndex) return undefined;
    setBuilding(searchIndex.state().building);
    return searchIndex.subscribe((state) => {
      setBuilding(state.building);
      setIndexTurn((n) => n + 1);
    });
  }, [searchIndex]);
  // A key sends its query from the input's handler, before the palette is drawn again; an
  // answer to an earlier query is dropped.
  const asking = useRef<{ query: string; controller: AbortController; hold: ReturnType<typeof setTimeout> | null } | null>(null);
  const ask = useCallback(
    (asked: string) => {
      const before = asking.current;
      before?.controller.abort();
      if (before?.hold) clearTimeout(before.hold);
      const controller = new AbortController();
      const current = { query: asked, controller, hold: null as ReturnType<typeof setTimeout> | null };
      asking.current = current;
      if (!asksSearch(asked)) {
        setShown({ query: asked, answered: asked, hits: [] });
        return;
      }
      current.hold = setTimeout(() => {
        current.hold = null;
        setShown((s) => (s.query === asked ? s : { ...s, query: asked }));
      }, HOLD_MS);
      // Enough hits to fill the group after dropping those already listed as files.
      search(asked, controller.signal, FILE_ROWS + HIT_ROWS).then(
        (hits) => {
          if (controller.signal.aborted) return;
          if (current.hold) clearTimeout(current.hold);
          current.hold = null;
          setShown({ query: asked, answered: asked, hits });
        },
        () => {},
      );
    },
    [search],
  );
  // Asks again when the index or the search changes; the first run asks the empty query.
  useEffect(() => ask(asking.current?.query ?? ""), [ask, indexTurn]);
  useEffect(
    () => () => {
      asking.current?.controller.abort();
      if (asking.current?.hold) clearTimeout(asking.current.hold);
    },
    [],
  );

  // Each group follows only its own inputs: an answer redoes the hits, a key the matches.
  const trimmed = shown.query;
  const commands = useMemo(() => commandRows(trimmed, props.commands), [trimmed, props.commands]);
  const allCommands = useMemo(() => commandRows("", props.commands), [props.commands]);
  const matched = useMemo(() => new Set(commands), [commands]);
  const files = useMemo(() => fileRows(trimmed, docs), [trimmed, docs]);
  const hits = useMemo(() => hitRows(trimmed, files, shown.hits), [trimmed, files, shown.hits]);
  const rows = useMemo(() => [...commands, ...files, ...hits], [commands, files, hits]);
  // The rows of the query in the field as they would be drawn now, for a key pressed before they are.
  const rowsNow = (): PaletteRow[] => {
    const now = query.trim();
    if (now === trimmed) return rows;
    const nowFiles = fileRows(now, docs);
    return [...commandRows(now, props.commands), ...nowFiles, ...hitRows(now, nowFiles, shown.hits)];
  };

  // The first row is in view when the palette opens; asking would lay out the whole window at once.
  const moved = useRef(false);
  useEffect(() => {
    if (!moved.current) {
      moved.current = true;
      return;
    }
    list.current?.querySelector(".pal-item.cursor")?.scrollIntoView?.({ block: "nearest" });
  }, [cursor]);

  // Rows are drawn again only when their own row or cursor mark changes, so the handlers they
  // get stay the same function for the palette's life.
  const latest = useRef({ onOpenDoc: props.onOpenDoc, onClose });
  latest.current = { onOpenDoc: props.onOpenDoc, onClose };
  const choose = useCallback((row: PaletteRow | undefined) => {
    if (!row) return;
    if (row.kind === "command") row.command.run();
    else latest.current.onOpenDoc(row.kind === "file" ? row.doc : row.hit.doc);
    latest.current.onClose();
  }, []);

  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === "ArrowDown") {
      e.preventDefault();
      const count = rowsNow().length;
      setCursor((c) => Math.min(c + 1, Math.max(count - 1, 0)));
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      setCursor((c) => Math.max(c - 1, 0));
    } else if (e.key === "Enter") {
      e.preventDefault();
      choose(rowsNow()[cursor]);
    }
  };

  let index = 0;
  const group = (label: string, items: PaletteRow[]): ReactNode =>
    items.length === 0 ? null : (
      <div className="pal-group" key={label}>
        <div className="pal-group-label">{label}</div>
        {items.map((row) => {
          const at = index++;
          return <PaletteItem key={rowKey(row)} row={row} at={at} active={at === cursor} onHover={setCursor} onChoose={choose} />;
        })}
      </div>
    );
  // Every command keeps its row, hidden while the query leaves it out: emptying the field and the
  // first key after it show and hide rows rather than building them again.
  const commandGroup = (
    <div className="pal-group" key="Commands" hidden={commands.length === 0}>
      <div className="pal-group-label">Commands</div>
      {allCommands.map((row) => {
        const shownRow = matched.has(row);
        const at = shownRow ? index++ : -1;
        return <PaletteItem key={rowKey(row)} row={row} at={at} active={shownRow && at === cursor} hidden={!shownRow} onHover={setCursor} onChoose={choose} />;
      })}
    </div>
  );

  return (
    <div className="scrim palette-scrim" onClick={onClose}>
      <div ref={modal} className="palette" role="dialog" aria-label="Command palette" onClick={(e) => e.stopPropagation()}>
        <div className="pal-input">
          <Icon name="search" size={18} />
          <input
            ref={input}
            value={query}
            placeholder="Search docs, jump to a file, run a command…"
            aria-label="Search docs, jump to a file, run a command…"
            onChange={(e) => {
              const next = e.target.value;
              setQuery(next);
              setCursor(0);
              if (next.trim() !== asking.current?.query) ask(next.trim());
            }}
            onKeyDown={onKeyDown}
          />
          <span className="kbd">esc</span>
        </div>
        <div
          className="pal-list"
          role="listbox"
          ref={list}
          data-answered={shown.answered}
          data-index={building ? "building" : "ready"}
          data-index-in={searchIndex?.state().runsIn}
        >
          {rows.length === 0 && <div className="empty-hint">No matches</div>}
          {[commandGroup, group("Files", files), group("In documents", hits)]}
        </div>
        <div className="pal-foot">
          <span>
            <span className="kbd">↑↓</span> navigate
          </span>
          <span>
            <span className="kbd">↵</span> open
          </span>
          <span>
            <span className="kbd">esc</span> close
          </span>
        </div>
      </div>
    </div>
  );
}

const PaletteItem = memo(function PaletteItem(props: {
  row: PaletteRow;
  at: number;
  active: boolean;
  hidden?: boolean;
  onHover: (at: number) => void;
  onChoose: (row: PaletteRow) => void;
}) {
  const { row, at, active, hidden, onHover, onChoose } = props;
  return (
    <div
      role="option"
      hidden={hidden}
      aria-selected={active}
      className={`pal-item${active ? " cursor" : ""}`}
      onMouseMove={() => !active && onHover(at)}
      onClick={() => onChoose(row)}
    >
      <RowContent row={row} />
    </div>
  );
});

function rowKey(row: PaletteRow): string {
  if (row.kind === "command") return "c:" + row.command.id;
  return (row.kind === "file" ? "f:" : "h:") + (row.kind === "file" ? row.doc.relpath : row.hit.doc.relpath);
}

// The hints are a fixed few texts; naming their keys for the platform once keeps it out of each draw.
const hintLabels = new Map<string, string>();
function hintLabel(hint: string): string {
  let label = hintLabels.get(hint);
  if (label === undefined) hintLabels.set(hint, (label = keyLabel(hint)));
  return label;
}

function RowContent({ row }: { row: PaletteRow }) {
  if (row.kind === "command") {
    const { command } = row;
    return (
      <>
        <Icon name={command.icon ?? "sparkles"} size={18} className="pal-icon" />
        <span className="pal-name">{command.title}</span>
        {command.hint && <span className="pal-hint">{hintLabel(command.hint)}</span>}
      </>
    );
  }
  if (row.kind === "file") {
    const { base, ext } = splitFileName(row.doc.name);
    return (
      <>
        <span className="pal-icon">
          <DocTypeSwatch type={row.doc.type} size={14} />
        </span>
        <span className="pal-name">
          {base}
          {ext && <span className="ext">{ext}</span>}
        </span>
        <span className="pal-hint">{row.doc.relpath}</span>
      </>
    );
  }
  return (
    <>
      <span className="pal-icon">
        <DocTypeSwatch type={row.hit.doc.type} size={14} />
      </span>
      <span className="pal-name">
        <strong>{row.hit.doc.name}</strong>
        <span className="pal-snippet">{row.hit.snippet}</span>
      </span>
    </>
  );
}
