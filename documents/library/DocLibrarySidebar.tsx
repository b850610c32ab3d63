// The library: the active product's documents, pinned and grouped by type or folder, opened,
// selected and dragged into folders here. Every change goes through the shell's handlers.
import { memo, useDeferredValue, useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import type { Release } from "./releases";
import type { Product } from "../sync/connectedFolders";
import { DocTypeSwatch } from "../../ui/shell/icons";
import { docTypeLabels, stripMarkdownExtension, type Doc } from "../model/doc";
import { Icon } from "../graph/viewKit";
import {
  folderOf,
  groupLibrary,
  type FolderSection,
  type LibraryGroups,
  type LibraryLists,
  libraryLists,
  pinnedDocs,
  type ReleaseScope,
  replacedInPlace,
  steadyLists,
  withMovedDocs,
  withReplacedDocs,
} from "./grouping";
import { OriginDot, originDot, type DocOrigin } from "./origin";
import { RowMenu, type RowMenuItem } from "./RowMenu";
import { VirtualList } from "../../ui/shell/VirtualList";
import { keyLabel } from "../../ui/shell/keyNames";

export interface DocLibrarySidebarProps {
  workspaceName: string;
  docs: readonly Doc[];
  folders: readonly string[];
  activeRelpath: string | null;
  products: readonly Product[];
  activeProductId: string | null;
  releases: readonly Release[];
  scope: ReleaseScope;
  onScopeChange: (scope: ReleaseScope) => void;
  /** "type", or "folder" (any other value groups by folder). */
  grouping: string;
  onGroupingChange: (grouping: "type" | "folder") => void;
  originOf?: (relpath: string) => DocOrigin;
  onOpenDoc: (doc: Doc) => void;
  onRenameDoc: (doc: Doc) => void;
  onDuplicateDoc: (doc: Doc) => void;
  onTogglePin: (doc: Doc) => void;
  onDeleteDoc: (doc: Doc) => void;
  onOpenSettings: () => void;
  onNewFile: () => void;
  onManageTemplates: () => void;
  onMoveDoc: (doc: Doc, folder: string) => void;
  /** `progress` hears how many of the documents have been dealt with; the bar stays until it ends. */
  onBulkMove: (docs: Doc[], folder: string, progress?: (done: number, total: number) => void) => void | Promise<void>;
  onBulkDelete: (docs: Doc[]) => void;
  onCreateFolder: () => void;
  onDeleteFolder: (folder: string) => void;
  trashCount: number;
  onOpenBasket: () => void;
}

const DRAG_START_PX = 6;

/** One line of the library's scrolled list: a section head or a document row. */
type LibraryEntry =
  | { kind: "head"; key: string; type: Doc["type"]; count: number }
  | { kind: "folder"; key: string; section: FolderSection }
  | { kind: "row"; key: string; doc: Doc; depth: number; folder: string | null };
// A folder's head is drawn as a type's head is: one height for both.
const entryKind = (e: LibraryEntry) => (e.kind === "row" ? "row" : "head");

/**
 * The scrolled list's lines: each group's head, then its documents unless it is collapsed. Made
 * again only when the groups or the collapsed heads change, not when a row is ticked or dragged.
 */
function libraryEntries(byType: boolean, groups: LibraryGroups, collapsed: ReadonlySet<string>): LibraryEntry[] {
  const entries: LibraryEntry[] = [];
  if (byType) {
    for (const g of groups.typeGroups) {
      const key = "type:" + g.type;
      entries.push({ kind: "head", key, type: g.type, count: g.docs.length });
      if (!collapsed.has(key)) for (const d of g.docs) entries.push({ kind: "row", key: d.relpath, doc: d, depth: 1, folder: null });
    }
  } else {
    for (const d of groups.rootDocs) entries.push({ kind: "row", key: d.relpath, doc: d, depth: 1, folder: null });
    for (const s of groups.folderSections) {
      entries.push({ kind: "folder", key: s.path, section: s });
      if (!collapsed.has(s.path)) for (const d of s.files) entries.push({ kind: "row", key: d.relpath, doc: d, depth: 1, folder: s.path });
    }
  }
  return entries;
}

/**
 * `selection` without the relpaths that are not among `docs`; the same set when none left. Looks
 * each document up in the selection, so no set of every relpath is made.
 */
export function withoutGone(selection: ReadonlySet<string>, docs: readonly Doc[]): ReadonlySet<string> {
  if (selection.size === 0) return selection;
  const present = new Set<string>();
  for (const doc of docs) if (selection.has(doc.relpath)) present.add(doc.relpath);
  return present.size === selection.size ? selection : new Set([...selection].filter((p) => present.has(p)));
}

/** The drag label: what moves and, over the list, where to. */
export function ghostText(docName: string, count: number, over: string | null): string {
  const what = count > 0 ? `${count} documents` : docName;
  if (over === null) return what;
  const target = (over === "" ? "Root" : over).replace(/ +/g, " ");
  return count > 0 ? `Move ${count} documents to ${target}` : `Move to ${target}`;
}

export function basketBadge(count: number): string {
  return count > 99 ? "99+" : String(count);
}

interface Press {
  doc: Doc;
  x: number;
  y: number;
  noDrag: boolean;
  select: boolean;
}
interface Ghost {
  doc: Doc;
  x: number;
  y: number;
  over: string | null;
}

const localOrigin = (relpath: string): DocOrigin => ({ kind: "local", dir: folderOf(relpath) });

// The shell hands the same props while only the open document's text changes, so typing
// draws no row here.
export const DocLibrarySidebar = memo(DocLibrarySidebarView);

/** Lists of at least this many documents follow their changes a moment after the shell. */
const FOLLOWS_FROM = 1000;

function DocLibrarySidebarView(props: DocLibrarySidebarProps) {
  const { products, activeProductId, releases, scope, activeRelpath, originOf = localOrigin } = props;
  const listed = useMemo(() => ({ docs: props.docs, folders: props.folders }), [props.docs, props.folders]);
  const deferred = useDeferredValue(listed);
  // A bulk move under way: the bar stays and says how far it is, however the selection changes
  // as the documents leave their old relpaths, until the list drawn shows where they went. Only
  // its progress line redraws as the move goes.
  const [move, setMove] = useState<{ feed: MoveFeed; ended: boolean } | null>(null);
  const moving = move && !(move.ended && deferred === listed) ? move.feed : null;
  // While the bar is up, the list follows its documents a moment after the rest of the shell, in
  // a render that React works through in slices between the page's other tasks: the hundreds of
  // documents a bulk move lands at once then never hold the page in one task with the shell's
  // redraw. So does any later change of a long list (a rename, a save), whose grouping and
  // sorting of every document would otherwise hold up what the change shows elsewhere (its
  // toast, the editor). A short list, and the listing as the workspace opens, draw each change
  // as it comes.
  const follows = moving || (listed.docs.length >= FOLLOWS_FROM && deferred.docs.length > 0);
  const { docs, folders } = follows ? deferred : listed;
  const byType = props.grouping === "type";
  const activeProduct = products.find((p) => p.id === activeProductId) ?? null;
  const lastLists = useRef<LibraryLists | null>(null);
  const lists = useMemo(
    () => (lastLists.current = steadyLists(lastLists.current, libraryLists(docs, folders, products, activeProduct, releases, scope))),
    [docs, folders, products, activeProduct, releases, scope],
  );
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [docsCollapsed, setDocsCollapsed] = useState(false);
  const [ticked, setSelection] = useState<ReadonlySet<string>>(new Set());
  // Relpaths that left the product's documents leave the selection in the same render that
  // draws the list without them: a bulk move's arrivals are drawn once, not again by an effect.
  const prunedFor = useRef(lists.productDocs);
  let selection = ticked;
  if (prunedFor.current !== lists.productDocs) {
    selection = withoutGone(ticked, lists.productDocs);
    // A state set while rendering: React draws this body again before anything is shown.
    if (selection !== ticked) setSelection(selection);
    else prunedFor.current = lists.productDocs;
  }
  const [ghost, setGhost] = useState<Ghost | null>(null);
  const press = useRef<Press | null>(null);
  const dragging = useRef(false);
  const listRef = useRef<HTMLDivElement>(null);

  // Worked out when the bar's buttons are pressed: a tick draws no pass over every document.
  const visibleSelected = () => lists.visible.filter((d) => selection.has(d.relpath));

  const movingNow = useRef(false);
  const bulkMove = (list: Doc[], folder: string) => {
    if (movingNow.current) return;
    movingNow.current = true;
    const feed = moveFeed(list.length);
    setMove({ feed, ended: false });
    void Promise.resolve(props.onBulkMove(list, folder, (done, total) => feed.report(done, total))).finally(() => {
      feed.end();
      movingNow.current = false;
      setMove({ feed, ended: true });
    });
  };
  const selectedCount = (doc: Doc) => (selection.has(doc.relpath) && selection.size > 1 ? selection.size : 0);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape" && selection.size > 0) setSelection(new Set());
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [selection]);

  const toggleSelected = (relpath: string) =>
    setSelection((sel) => {
      const next = new Set(sel);
      if (!next.delete(relpath)) next.add(relpath);
      return next;
    });
  const toggleCollapsed = (key: string) =>
    setCollapsed((set) => {
      const next = new Set(set);
      if (!next.delete(key)) next.add(key);
      return next;
    });

  // The drop target under a point: a folder section, the root anywhere else in the list, or none.
  const targetAt = (x: number, y: number): string | null => {
    const list = listRef.current;
    const el = typeof document.elementFromPoint === "function" ? document.elementFromPoint(x, y) : null;
    if (!list || !el || !list.contains(el)) return null;
    const section = el.closest<HTMLElement>("[data-drop-folder]");
    return section?.dataset.dropFolder ?? "";
  };

  useEffect(() => {
    const onMove = (e: PointerEvent) => {
      const p = press.current;
      if (!p || p.noDrag) return;
      if (!dragging.current && Math.hypot(e.clientX - p.x, e.clientY - p.y) < DRAG_START_PX) return;
      dragging.current = true;
      setGhost({ doc: p.doc, x: e.clientX, y: e.clientY, over: targetAt(e.clientX, e.clientY) });
    };
    const onUp = (e: PointerEvent) => {
      const p = press.current;
      press.current = null;
      if (!p) return;
      if (!dragging.current) {
        if (p.select) toggleSelected(p.doc.relpath);
        else props.onOpenDoc(p.doc);
        return;
      }
      dragging.current = false;
      setGhost(null);
      const target = targetAt(e.clientX, e.clientY);
      if (target === null || target === folderOf(p.doc.relpath)) return;
      const chosen = lists.visible.filter((d) => selection.has(d.relpath));
      if (selection.has(p.doc.relpath) && chosen.length > 1) bulkMove(chosen, target);
      else props.onMoveDoc(p.doc, target);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onUp);
    };
  });

  const onRowPress = (doc: Doc) => (e: ReactPointerEvent) => {
    if (e.button !== 0) return;
    const mod = e.ctrlKey || e.metaKey;
    press.current = { doc, x: e.clientX, y: e.clientY, select: mod, noDrag: byType || mod };
  };

  const moveTargets = (doc: Doc | null): string[] =>
    ["", ...lists.folders].filter((f) => doc === null || f !== folderOf(doc.relpath));
  const folderLabel = (f: string) => (f === "" ? "Root" : f);

  // The menu is made when it opens: a row's move targets are every folder of the workspace.
  const rowMenu = (doc: Doc): RowMenuItem[] => {
    const targets = moveTargets(doc);
    return [
      { label: "Rename…", icon: "pencil", run: () => props.onRenameDoc(doc) },
      ...(targets.length > 0
        ? [
            {
              label: "Move to…",
              icon: "folder",
              submenu: targets.map((f) => ({ label: folderLabel(f), icon: "folder", run: () => props.onMoveDoc(doc, f) })),
            },
          ]
        : []),
      { label: "Duplicate", icon: "copy", run: () => props.onDuplicateDoc(doc) },
      { label: doc.pinned ? "Unpin" : "Pin", icon: "pin", run: () => props.onTogglePin(doc) },
      { label: "Delete…", icon: "trash", danger: true, run: () => props.onDeleteDoc(doc) },
    ];
  };
  // Rows are drawn by a memoised component over these steady callbacks, so a list drawn again
  // (a store update, a drag's ghost, a tick) draws again only the rows whose own values changed.
  const latest = useRef<RowActions | null>(null);
  latest.current = { press: (doc, e) => onRowPress(doc)(e), toggle: toggleSelected, menu: rowMenu };
  const actions = useMemo<RowActions>(
    () => ({
      press: (doc, e) => latest.current?.press(doc, e),
      toggle: (relpath) => latest.current?.toggle(relpath),
      menu: (doc) => latest.current?.menu(doc) ?? [],
    }),
    [],
  );
  const row = (doc: Doc, depth: number, folder: string | null = null) => {
    const dot = originDot(originOf(doc.relpath));
    return (
      <LibraryRow
        key={doc.relpath}
        doc={doc}
        depth={depth}
        folder={folder}
        selected={selection.has(doc.relpath)}
        active={doc.relpath === activeRelpath}
        ghosted={ghost?.doc.relpath === doc.relpath}
        originClass={dot?.className ?? null}
        originLabel={dot?.label ?? ""}
        actions={actions}
      />
    );
  };

  const pinned = useMemo(() => pinnedDocs(lists.visible), [lists.visible]);
  const emptyHint =
    scope !== "all" ? "No documents in this release scope." : activeProduct ? "No documents for this product yet." : "No markdown files here yet.";
  const lastGroups = useRef<{ byType: boolean; visible: Doc[]; folders: string[]; groups: LibraryGroups } | null>(null);
  const groups = useMemo(() => {
    const last = lastGroups.current;
    const same = last && last.byType === byType && last.folders === lists.folders ? last : null;
    const replaced = same ? replacedInPlace(same.visible, lists.visible) : null;
    // A save replaces documents in place; a move or a rename takes some out and adds others at
    // the end. Either changes only the sections it touches.
    const groups =
      (same && replaced ? withReplacedDocs(same.groups, replaced) : null) ??
      (same ? withMovedDocs(byType, same.groups, same.visible, lists.visible) : null) ??
      groupLibrary(byType, lists.visible, lists.folders);
    lastGroups.current = { byType, visible: lists.visible, folders: lists.folders, groups };
    return groups;
  }, [byType, lists.visible, lists.folders]);
  const productName = activeProduct?.name ?? props.workspaceName;
  const entries = useMemo(() => libraryEntries(byType, groups, collapsed), [byType, groups, collapsed]);
  const head = (e: Exclude<LibraryEntry, { kind: "row" }>) => {
    if (e.kind === "head")
      return (
        <div key={e.key} className="lib-section">
          <div className="lib-head" onClick={() => toggleCollapsed(e.key)}>
            <Icon name="chevron-down" /> <DocTypeSwatch type={e.type} size={12} /> {docTypeLabels[e.type]}{" "}
            <span className="count">{e.count}</span>
          </div>
        </div>
      );
    const section = e.section;
    return (
      <div key={"folder:" + section.path} className="lib-section" data-drop-folder={section.path}>
        <div className={ghost?.over === section.path ? "lib-head folder drop-target" : "lib-head folder"} onClick={() => toggleCollapsed(section.path)}>
          <Icon name="chevron-down" /> <Icon name="folder" /> <span title={section.path}>{section.name}</span>{" "}
          <span className="count">{section.files.length}</span>
          <RowMenu items={[{ label: "Delete folder…", icon: "trash", danger: true, run: () => props.onDeleteFolder(section.path) }]} />
        </div>
      </div>
    );
  };
  const allSelected = lists.productDocs.length > 0 && lists.productDocs.every((d) => selection.has(d.relpath));

  return (
    <aside className={selection.size > 0 ? "library selecting" : "library"} data-view="DocLibrarySidebar">
      <div className="lib-product" title={productName} style={{ ["--product-color" as string]: activeProduct?.color || "var(--accent)" }}>
        <span className="dot" />
        {productName}
      </div>
      {lists.releases.length > 0 && (
        <div className="lib-release-bar">
          <Icon name="rocket" />
          <select
            className="lib-release-select"
            aria-label="Filter by release"
            value={scope}
            onChange={(e) => props.onScopeChange(e.target.value)}
          >
            <option value="all">All releases</option>
            {lists.releases.map((r) => (
              <option key={r.id} value={r.id}>
                {r.name ? `${r.version} — ${r.name}` : r.version}
              </option>
            ))}
            <option value="unassigned">Unassigned</option>
          </select>
        </div>
      )}
      <div
        className={ghost && ghost.over === "" ? "lib-scroll drop-target" : "lib-scroll"}
        ref={listRef}
        data-drop-root=""
        onClick={(e) => {
          const t = e.target as HTMLElement;
          if (selection.size > 0 && !t.closest(".file-row, .lib-head, button, a")) setSelection(new Set());
        }}
      >
        {lists.visible.length === 0 ? (
          <div className="empty-hint">{emptyHint}</div>
        ) : (
          <>
            {pinned.length > 0 && (
              <>
                <div className="lib-head">
                  <Icon name="pin" /> Pinned <span className="count">{pinned.length}</span>
                </div>
                <div className="pinned-card">{pinned.map((d) => row(d, 0))}</div>
              </>
            )}
            <div className="lib-head" onClick={() => setDocsCollapsed((c) => !c)}>
              <Icon name="chevron-down" /> Documents <span className="count">{lists.visible.length}</span>
              <button
                type="button"
                className="lib-grouplabel"
                title={byType ? "Group by folder" : "Group by type"}
                aria-label={byType ? "Group by folder" : "Group by type"}
                onClick={(e) => {
                  e.stopPropagation();
                  props.onGroupingChange(byType ? "folder" : "type");
                }}
              >
                {byType ? "Type" : "Folder"}
              </button>
            </div>
            {!docsCollapsed && (
              <VirtualList
                items={entries}
                kindOf={entryKind}
                scrollRef={listRef}
                renderItem={(e) => (e.kind === "row" ? row(e.doc, e.depth, e.folder) : head(e))}
              />
            )}
          </>
        )}
      </div>
      {(selection.size > 0 || moving) && (
        <div className="lib-bulk">
          {moving ? (
            <MoveProgress feed={moving} />
          ) : (
            <span>{selection.size} selected</span>
          )}
          <button
            type="button"
            className="btn btn-ghost"
            disabled={allSelected || !!moving}
            onClick={() => setSelection(new Set(lists.productDocs.map((d) => d.relpath)))}
          >
            Select all
          </button>
          <span className="spacer" />
          <MoveMenu folders={["", ...lists.folders]} label={folderLabel} disabled={!!moving} onChoose={(f) => bulkMove(visibleSelected(), f)} />
          <button
            type="button"
            className="btn btn-ghost danger"
            title="Delete selected"
            disabled={!!moving}
            onClick={() => props.onBulkDelete(visibleSelected())}
          >
            <Icon name="trash" /> Delete
          </button>
        </div>
      )}
      <div className="lib-foot">
        <button type="button" className="icon-btn" title={`New file (${keyLabel("⌘N")})`} aria-label={`New file (${keyLabel("⌘N")})`} onClick={props.onNewFile}>
          <Icon name="plus" />
        </button>
        <button type="button" className="icon-btn" title="New folder" aria-label="New folder" onClick={props.onCreateFolder}>
          <Icon name="folder-plus" />
        </button>
        <button type="button" className="icon-btn" title="Templates" aria-label="Templates" onClick={props.onManageTemplates}>
          <Icon name="sparkles" />
        </button>
        <button
          type="button"
          className="icon-btn"
          title={props.trashCount > 0 ? `Basket (${props.trashCount})` : "Basket"}
          aria-label="Basket"
          onClick={props.onOpenBasket}
        >
          <Icon name="trash" />
          {props.trashCount > 0 && <span className="badge">{basketBadge(props.trashCount)}</span>}
        </button>
        <span className="spacer" />
        <button type="button" className="icon-btn" title="Settings" aria-label="Settings" onClick={props.onOpenSettings}>
          <Icon name="settings" />
        </button>
      </div>
      {ghost && (
        <div
          className="lib-ghost"
          style={{
            position: "fixed",
            left: ghost.x + 12,
            top: ghost.y + 12,
            maxWidth: 240,
            border: "1px solid var(--accent)",
            whiteSpace: "nowrap",
            overflow: "hidden",
            textOverflow: "ellipsis",
            pointerEvents: "none",
          }}
        >
          {ghostText(ghost.doc.name, selectedCount(ghost.doc), ghost.over)}
        </div>
      )}
    </aside>
  );
}

/** The shortest time between two redraws of a bulk move's progress line. */
export const MOVE_PROGRESS_MS = 150;

/**
 * How far a bulk move is, told to the one line that shows it: a report is drawn on the next
 * frame, but at most once every `MOVE_PROGRESS_MS`, the latest count winning, so a move of
 * hundreds redraws the line a few times a second rather than once per document.
 */
export interface MoveFeed {
  shown(): MoveCount;
  report(done: number, total: number): void;
  /** `draw` hears each count to show; the returned function stops it. */
  listen(draw: (count: MoveCount) => void): () => void;
  end(): void;
}

export interface MoveCount {
  done: number;
  total: number;
}

export function moveFeed(total: number, intervalMs = MOVE_PROGRESS_MS): MoveFeed {
  let reported: MoveCount = { done: 0, total };
  let shown = reported;
  let drawnAt = -Infinity;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let frame = 0;
  let draw: ((count: MoveCount) => void) | null = null;
  const cancel = () => {
    clearTimeout(timer);
    cancelAnimationFrame(frame);
    timer = undefined;
    frame = 0;
  };
  const drawNow = () => {
    timer = undefined;
    frame = 0;
    drawnAt = performance.now();
    shown = reported;
    draw?.(shown);
  };
  return {
    shown: () => shown,
    report(done, all) {
      reported = { done, total: all };
      if (timer !== undefined || frame !== 0) return;
      const wait = drawnAt + intervalMs - performance.now();
      if (wait > 0) timer = setTimeout(() => (frame = requestAnimationFrame(drawNow)), wait);
      else frame = requestAnimationFrame(drawNow);
    },
    listen(next) {
      draw = next;
      // A count drawn before the line listened is not lost.
      next(shown);
      return () => {
        if (draw === next) draw = null;
      };
    },
    end() {
      cancel();
      draw = null;
    },
  };
}

function MoveProgress({ feed }: { feed: MoveFeed }) {
  const [count, setCount] = useState(feed.shown);
  useEffect(() => feed.listen(setCount), [feed]);
  return (
    <span role="status" className="lib-bulk-progress">
      Moving {count.done} of {count.total}…
    </span>
  );
}

/** The bulk bar's "Move": a menu above the button listing Root and every folder. */
function MoveMenu(props: { folders: string[]; label: (f: string) => string; disabled: boolean; onChoose: (f: string) => void }) {
  const { folders, label, onChoose } = props;
  const [open, setOpen] = useState(false);
  return (
    <span style={{ position: "relative" }}>
      <button type="button" className="btn btn-ghost" title="Move to folder" disabled={props.disabled} onClick={() => setOpen((o) => !o)}>
        <Icon name="folder" /> Move
      </button>
      {open && !props.disabled && (
        <div className="row-menu" role="menu" style={{ position: "absolute", bottom: "100%", maxHeight: 300, overflowY: "auto" }}>
          {folders.map((f) => (
            <button
              key={f || "(root)"}
              type="button"
              role="menuitem"
              className="row-menu-item"
              onClick={() => {
                setOpen(false);
                onChoose(f);
              }}
            >
              <Icon name="folder" size={14} />
              {label(f)}
            </button>
          ))}
        </div>
      )}
    </span>
  );
}

interface RowActions {
  press(doc: Doc, e: ReactPointerEvent): void;
  toggle(relpath: string): void;
  menu(doc: Doc): RowMenuItem[];
}

const LibraryRow = memo(function LibraryRow(props: {
  doc: Doc;
  depth: number;
  folder: string | null;
  selected: boolean;
  active: boolean;
  ghosted: boolean;
  /** Null for a document of the workspace itself. */
  originClass: string | null;
  originLabel: string;
  actions: RowActions;
}) {
  const { doc, depth, folder, selected, actions } = props;
  const dot = doc.status === "review" ? "In review" : doc.status === "draft" ? "Draft — not published" : null;
  const dotAt = doc.name.lastIndexOf(".");
  return (
    <div
      className={["file-row", props.active ? "active" : "", selected ? "selected" : ""].filter(Boolean).join(" ")}
      style={{ paddingLeft: 10 + 12 * depth, cursor: "grab", opacity: props.ghosted ? 0.4 : undefined }}
      title={doc.relpath}
      data-relpath={doc.relpath}
      data-drop-folder={folder ?? undefined}
      onPointerDown={(e) => actions.press(doc, e)}
    >
      <button
        type="button"
        className={selected ? "row-check on" : "row-check"}
        aria-label={selected ? "Deselect" : "Select"}
        onPointerDown={(e) => e.stopPropagation()}
        onClick={(e) => {
          e.stopPropagation();
          actions.toggle(doc.relpath);
        }}
      >
        {selected && <Icon name="check" size={12} />}
      </button>
      <DocTypeSwatch type={doc.type} />
      <span className="fname">
        {stripMarkdownExtension(doc.name)}
        {dotAt >= 0 && <span className="ext">.{doc.name.slice(dotAt + 1)}</span>}
      </span>
      <OriginDot className={props.originClass} label={props.originLabel} />
      {dot && <span className={doc.status === "draft" ? "badge-dot draft" : "badge-dot"} title={dot} />}
      {doc.pinned && <Icon name="pin" className="pin" />}
      <RowMenu items={() => actions.menu(doc)} />
    </div>
  );
});
