// The bar above the current tool: pane toggles, the workspace crumbs with the switcher and the
// focus crumbs, search, "Add new" and "Compose context".
import { useCallback, useState, type CSSProperties, type MouseEvent, type ReactNode } from "react";
import { FocusCrumbs, useFeaturesStore, useReleasesStore } from "../../../../planning";
import { useActiveProductStore, useWorkspaceStore } from "../../../stores";
import { Icon } from "../../../shell/icons";
import { useEscapeKey } from "../../../shell/useEscapeKey";
import { activeContextStore } from "../windowFlows";
import type { RecentWorkspace } from "../../../shell/workspaceNames";
import { ADD_NEW_KINDS, type AddNewKind } from "./chromeActions";
import { keyLabel } from "../../../shell/keyNames";

const MENU_GAP = 4;

type OpenMenu = { kind: "switcher" | "add"; style: CSSProperties } | null;

export function TopBar(props: {
  projectName: string;
  subdir?: string;
  /** True on every tool but the documents one, where the library toggle shows. */
  dashboard: boolean;
  leftOpen: boolean;
  rightOpen: boolean;
  recents: readonly RecentWorkspace[];
  currentPath: string;
  onOpenRecent: (path: string) => void;
  onNewProject: () => void;
  onOpenProject: () => void;
  onToggleLeft: () => void;
  onToggleRight: () => void;
  onCompose: () => void;
  onSearch: () => void;
  onAddNew: (kind: AddNewKind) => void;
  onOpenRelease: (releaseId: string) => void;
  onOpenFeature: (featureId: string) => void;
}) {
  const { projectName, subdir } = props;
  const [menu, setMenu] = useState<OpenMenu>(null);
  const closeMenu = useCallback(() => setMenu(null), []);

  const openSwitcher = (e: MouseEvent<HTMLElement>) => {
    const box = e.currentTarget.getBoundingClientRect();
    setMenu({ kind: "switcher", style: { top: box.bottom + MENU_GAP, left: box.left } });
  };
  const openAddNew = (e: MouseEvent<HTMLElement>) => {
    const box = e.currentTarget.getBoundingClientRect();
    setMenu(menu?.kind === "add" ? null : { kind: "add", style: { top: box.bottom + MENU_GAP, right: window.innerWidth - box.right } });
  };
  const choose = (action: () => void) => () => {
    setMenu(null);
    action();
  };

  return (
    <div className="topbar">
      {!props.dashboard && <PaneToggle icon="panel-left" pane="library" open={props.leftOpen} onToggle={props.onToggleLeft} />}
      <div className="breadcrumb">
        <button
          type="button"
          className="crumb proj crumb-switcher"
          title={subdir ? `${projectName}/${subdir}` : projectName}
          aria-label={`Switch workspace (current: ${projectName})`}
          aria-haspopup="menu"
          aria-expanded={menu?.kind === "switcher"}
          onClick={openSwitcher}
        >
          <Icon name="folder" size={14} />
          <span className="crumb-name">{projectName}</span>
          <Icon name="chevron-down" size={12} />
        </button>
        {subdir && (
          <>
            <span className="sep">/</span>
            <span className="crumb sub">{subdir}</span>
          </>
        )}
        <TopBarFocus onOpenRelease={props.onOpenRelease} onOpenFeature={props.onOpenFeature} />
      </div>
      <div className="topbar-actions">
        <button type="button" className="search-trigger" data-tip="Search or jump to…" onClick={props.onSearch}>
          <Icon name="search" size={14} />
          <span className="search-label">Search or jump to…</span>
          <span className="kbd">{keyLabel("⌘K")}</span>
        </button>
        <button
          type="button"
          className="btn btn-outline tb-collapse"
          data-tip="Add an idea, bug, feature, task or note"
          aria-haspopup="menu"
          aria-expanded={menu?.kind === "add"}
          onClick={openAddNew}
        >
          <Icon name="plus" />
          <span className="tb-label">Add new</span>
          <span className="tb-label">
            <Icon name="chevron-down" size={12} />
          </span>
        </button>
        <PaneToggle icon="panel-right" pane="inspector" open={props.rightOpen} onToggle={props.onToggleRight} />
        <button type="button" className="btn btn-compose" data-tip="Compose context" onClick={props.onCompose}>
          <Icon name="sparkles" />
          <span className="tb-label">Compose context</span>
        </button>
      </div>
      {menu && (
        <MenuLayer onClose={closeMenu}>
          {menu.kind === "switcher" ? (
            <WorkspaceSwitcher
              style={menu.style}
              recents={props.recents}
              currentPath={props.currentPath}
              onOpenRecent={(path) => choose(() => props.onOpenRecent(path))()}
              onNewProject={choose(props.onNewProject)}
              onOpenProject={choose(props.onOpenProject)}
            />
          ) : (
            <AddNewMenu style={menu.style} onChoose={(kind) => choose(() => props.onAddNew(kind))()} />
          )}
        </MenuLayer>
      )}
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

/** The focus crumbs of the open workspace's active product. */
function TopBarFocus(props: { onOpenRelease: (id: string) => void; onOpenFeature: (id: string) => void }) {
  const path = useWorkspaceStore((s) => s.workspace?.path ?? null);
  const productId = useActiveProductStore((s) => (path === null ? null : s.activeId(path)));
  const releases = useReleasesStore((s) => s.items);
  const releasesLoaded = useReleasesStore((s) => s.loaded);
  const features = useFeaturesStore((s) => s.items);
  const featuresLoaded = useFeaturesStore((s) => s.loaded);
  return (
    <FocusCrumbs
      sources={{ productId, releases: { items: releases, loaded: releasesLoaded }, features: { items: features, loaded: featuresLoaded } }}
      focus={activeContextStore()}
      onOpenRelease={props.onOpenRelease}
      onOpenFeature={props.onOpenFeature}
    />
  );
}

/** The transparent layer behind a top-bar menu; a click on it or Escape closes the menu. */
function MenuLayer(props: { onClose: () => void; children: ReactNode }) {
  useEscapeKey(props.onClose);
  return (
    <>
      <div className="menu-scrim" onClick={props.onClose} />
      {props.children}
    </>
  );
}

export function WorkspaceSwitcher(props: {
  style: CSSProperties;
  recents: readonly RecentWorkspace[];
  currentPath: string;
  onOpenRecent: (path: string) => void;
  onNewProject: () => void;
  onOpenProject: () => void;
}) {
  const others = props.recents.filter((r) => r.path !== props.currentPath);
  return (
    <div className="prod-pop ws-switcher" role="menu" aria-label="Switch workspace" style={props.style}>
      <div className="ws-switcher-head">Switch workspace</div>
      {others.length === 0 ? (
        <div className="ws-switcher-empty">No other workspaces yet.</div>
      ) : (
        others.map((r) => (
          <button key={r.path} type="button" role="menuitem" className="row-menu-item" title={r.path} onClick={() => props.onOpenRecent(r.path)}>
            <span className="ws-dot" />
            <span className="crumb-name">{r.name}</span>
          </button>
        ))
      )}
      <div className="menu-divider" role="separator" />
      <button type="button" role="menuitem" className="row-menu-item" onClick={props.onNewProject}>
        <Icon name="plus" size={14} />
        New workspace
      </button>
      <button type="button" role="menuitem" className="row-menu-item" onClick={props.onOpenProject}>
        <Icon name="folder" size={14} />
        Open workspace…
      </button>
    </div>
  );
}

export function AddNewMenu(props: { style: CSSProperties; onChoose: (kind: AddNewKind) => void }) {
  return (
    <div className="row-menu" role="menu" aria-label="Add new" style={props.style}>
      {ADD_NEW_KINDS.map((item) => (
        <button key={item.kind} type="button" role="menuitem" className="row-menu-item" onClick={() => props.onChoose(item.kind)}>
          <Icon name={item.icon} size={14} />
          {item.label}
        </button>
      ))}
    </div>
  );
}
