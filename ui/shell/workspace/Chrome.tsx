// The frame around the current tool: top strip, top bar, status line and the pane resizer.
// The top strip and status line carry what the shell itself knows (brand, git, save state);
// the release, jobs and notification parts join them with the overview and prompt subsystems.
import { useRef, useState, type PointerEvent, type ReactNode } from "react";
import { parseFrontmatter } from "../../../documents";
import { Icon } from "../icons/Icon";
import { BrandMark } from "./BrandMark";

export function TopStrip() {
  return (
    <header className="topstrip">
      <div className="brand">
        <BrandMark />
        <span>Vantrel</span>
      </div>
      <span className="topstrip-spacer" />
    </header>
  );
}

export function TopBar(props: {
  projectName: string;
  subdir?: string;
  dashboard: boolean;
  leftOpen: boolean;
  rightOpen: boolean;
  onToggleLeft: () => void;
  onToggleRight: () => void;
  onCompose: () => void;
  onSearch: () => void;
  /** The focus crumbs, shown after the workspace crumbs. */
  focus: ReactNode;
}) {
  const { projectName, subdir } = props;
  return (
    <div className="topbar">
      {!props.dashboard && <PaneToggle icon="panel-left" pane="library" open={props.leftOpen} onToggle={props.onToggleLeft} />}
      <div className="breadcrumb">
        <span className="crumb proj" title={subdir ? `${projectName}/${subdir}` : projectName}>
          <Icon name="folder" size={14} />
          <span className="crumb-name">{projectName}</span>
        </span>
        {subdir && (
          <>
            <span className="sep">/</span>
            <span className="crumb sub">{subdir}</span>
          </>
        )}
        {props.focus}
      </div>
      <div className="topbar-actions">
        <button type="button" className="search-trigger" data-tip="Search or jump to…" onClick={props.onSearch}>
          <Icon name="search" size={14} />
          <span className="search-label">Search or jump to…</span>
          <span className="kbd">⌘K</span>
        </button>
        <PaneToggle icon="panel-right" pane="inspector" open={props.rightOpen} onToggle={props.onToggleRight} />
        <button type="button" className="btn btn-compose" data-tip="Compose context" onClick={props.onCompose}>
          <Icon name="sparkles" />
          <span className="tb-label">Compose context</span>
        </button>
      </div>
    </div>
  );
}

function PaneToggle(props: { icon: string; pane: string; open: boolean; onToggle: () => void }) {
  const label = `${props.open ? "Hide" : "Show"} ${props.pane}`;
  return (
    <button type="button" className={`btn btn-icon${props.open ? " on" : ""}`} data-tip={label} aria-label={label} onClick={props.onToggle}>
      <Icon name={props.icon} />
    </button>
  );
}

/** Pieces of the open buffer's text after its frontmatter, split at runs of white space. */
export function wordCount(text: string): number {
  const body = parseFrontmatter(text).body.trim();
  return body === "" ? 0 : body.split(/\s+/).length;
}

export function StatusLine(props: {
  branch: string | null;
  changesCount: number;
  dirty: boolean;
  openText: string | null;
  onCommit: () => void;
}) {
  const { branch, changesCount } = props;
  return (
    <footer className="statusline">
      <span className="si">
        <span className={`sync-dot${props.dirty ? " pending" : ""}`} />
        {props.dirty ? "Unsaved changes" : "All changes saved"}
      </span>
      {branch !== null && (
        <button type="button" className="si btn-si" data-tip="Commit changes" onClick={props.onCommit}>
          <span className={`sync-dot${changesCount > 0 ? " pending" : ""}`} />
          {changesCount > 0 ? `${changesCount} uncommitted change${changesCount === 1 ? "" : "s"}` : "Nothing to commit"}
        </button>
      )}
      <span className="spacer" />
      {branch !== null && (
        <button type="button" className="si btn-si" onClick={props.onCommit}>
          <Icon name="git-branch" size={13} />
          {branch}
        </button>
      )}
      {props.openText !== null && <span className="si">{wordCount(props.openText).toLocaleString("en-US")} words</span>}
      <span className="si">
        <span className="kbd">⌘K</span> commands
      </span>
    </footer>
  );
}

/** An 8px handle on a pane's inner edge; the store clamps the widths it reports. */
export function PaneResizer(props: { side: "left" | "right"; width: number; onResize: (width: number) => void }) {
  const drag = useRef<{ x: number; width: number } | null>(null);
  const [dragging, setDragging] = useState(false);
  const end = (e: PointerEvent<HTMLDivElement>) => {
    if (!drag.current) return;
    drag.current = null;
    setDragging(false);
    try {
      e.currentTarget.releasePointerCapture(e.pointerId);
    } catch {
      /* the capture may already be gone */
    }
    document.body.classList.remove("resizing-pane");
  };
  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={props.side === "left" ? "Resize library" : "Resize inspector"}
      className={`pane-resizer ${props.side}${dragging ? " dragging" : ""}`}
      style={props.side === "left" ? { left: props.width - 4 } : { right: props.width - 4 }}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        drag.current = { x: e.clientX, width: props.width };
        setDragging(true);
        try {
          e.currentTarget.setPointerCapture(e.pointerId);
        } catch {
          /* capture is a convenience */
        }
        document.body.classList.add("resizing-pane");
      }}
      onPointerMove={(e) => {
        const start = drag.current;
        if (!start) return;
        const d = e.clientX - start.x;
        props.onResize(props.side === "left" ? start.width + d : start.width - d);
      }}
      onPointerUp={end}
      onPointerCancel={end}
    />
  );
}
