// The welcome screen of a window without a workspace: recent projects, new, open, help, theme.
import { useState, type KeyboardEvent } from "react";
import { relativeTime } from "../../../documents";
import { Icon } from "../../shell/icons";
import type { RecentWorkspace } from "../../shell/workspaceNames";
import { useAppearanceStore, useHelpStore } from "../../stores";
import { nextTheme } from "../../styles/theme";
import { BrandMark } from "../../frame/BrandMark";
import { displayPath, filterRecents, glyphColor, glyphLetter } from "./launcherRules";

export function Launcher(props: {
  recents: readonly RecentWorkspace[];
  onOpen: () => void;
  onNewProject: () => void;
  onOpenRecent: (path: string) => void;
  onForgetRecent: (path: string) => void;
}) {
  const { recents } = props;
  const [query, setQuery] = useState("");
  const shown = filterRecents(recents, query);
  const cycleTheme = () => {
    const look = useAppearanceStore.getState();
    look.setTheme(nextTheme(look.theme));
  };

  return (
    <div className="launcher">
      <aside className="launcher-side">
        <div className="brand launcher-brand">
          <BrandMark />
          <span>Vantrel</span>
        </div>
        <p className="launcher-tagline">Your context docs for AI-assisted work.</p>
        <div className="launcher-actions">
          <button type="button" className="btn btn-primary launcher-action" onClick={props.onNewProject}>
            <Icon name="plus" /> New project
          </button>
          <button type="button" className="btn btn-outline launcher-action" onClick={props.onOpen}>
            <Icon name="folder" /> Open project…
          </button>
        </div>
        <div className="launcher-foot">
          <button type="button" className="btn btn-ghost" onClick={() => useHelpStore.getState().show()}>
            <Icon name="book" /> Documentation
          </button>
          <button type="button" className="btn btn-ghost" title="Cycle theme" onClick={cycleTheme}>
            <Icon name="sparkles" /> Theme
          </button>
        </div>
      </aside>
      <main className="launcher-main">
        <div className="launcher-head">
          <h2 className="launcher-title">Recent projects</h2>
          {recents.length > 0 && (
            <label className="launcher-search">
              <Icon name="search" size={14} />
              <input
                value={query}
                placeholder="Search projects…"
                aria-label="Search recent projects"
                onChange={(e) => setQuery(e.target.value)}
              />
            </label>
          )}
        </div>
        {recents.length === 0 ? (
          <div className="launcher-empty">
            <div className="launcher-empty-mark">
              <Icon name="folder" size={26} />
            </div>
            <h3>No projects yet</h3>
            <p>
              Create a new project or open a folder of markdown — a repo root, <code>/docs</code>, or <code>.ai/</code>.
            </p>
          </div>
        ) : shown.length === 0 ? (
          <div className="empty-hint">No projects match “{query}”.</div>
        ) : (
          <div className="proj-grid">
            {shown.map((recent) => (
              <RecentCard key={recent.path} recent={recent} onOpen={props.onOpenRecent} onForget={props.onForgetRecent} />
            ))}
          </div>
        )}
      </main>
    </div>
  );
}

function RecentCard(props: { recent: RecentWorkspace; onOpen: (path: string) => void; onForget: (path: string) => void }) {
  const { recent } = props;
  const open = () => props.onOpen(recent.path);
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      open();
    }
  };
  const opened = typeof recent.lastOpenedAt === "number" && recent.lastOpenedAt > 0;
  return (
    <div className="proj-card" role="button" tabIndex={0} title={recent.path} onClick={open} onKeyDown={onKeyDown}>
      <span className="proj-glyph" style={{ background: glyphColor(recent.path) }}>
        {glyphLetter(recent.name)}
      </span>
      <span className="proj-name">{recent.name}</span>
      <span className="proj-path">{displayPath(recent.path)}</span>
      <span className="proj-time">{opened ? `Opened ${relativeTime(recent.lastOpenedAt)}` : "Recently opened"}</span>
      <button
        type="button"
        className="proj-forget"
        title="Remove from recent"
        aria-label={`Remove ${recent.name} from recent`}
        onClick={(e) => {
          e.stopPropagation();
          props.onForget(recent.path);
        }}
        onKeyDown={(e) => e.stopPropagation()}
      >
        <Icon name="plus" size={14} style={{ transform: "rotate(45deg)" }} />
      </button>
    </div>
  );
}
