// The right-hand column of the documents layout: the panels other folders contribute (the
// release board), then the open document's backlinks and its history. It starts on the first
// tab each time it is shown.
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { useStore } from "zustand";
import { useServices } from "../../ui/stores/services";
import { Icon } from "../../ui/shell/icons";
import { whenLeftAlone } from "../../ui/shell/leftAlone";
import { useWorkspaceStore } from "../../ui/stores";
import type { HistoryItem } from "../history/records";
import { HistoryPanel } from "../history/HistoryPanel";
import { BacklinksPanel } from "../links/BacklinksPanel";
import { prepareBacklinkSources } from "../links/linkIndex";
import type { Doc } from "../model/doc";
import { useDocsStore, type DocsStoreApi } from "../service/docsStore";

export type InspectorTab = "backlinks" | "history";

export const INSPECTOR_TABS: readonly { id: InspectorTab; icon: string; label: string }[] = [
  { id: "backlinks", icon: "link", label: "Links" },
  { id: "history", icon: "history", label: "History" },
];

/** A tab another folder adds to the inspector: it stands before the document's own tabs. */
export interface InspectorPanelContribution {
  /** Unique among the inspector's tabs; never "backlinks" or "history". */
  id: string;
  icon: string;
  label: string;
  /** The tab's body, drawn only while the tab is chosen. */
  render(): ReactNode;
}

export interface InspectorPanelProps {
  /** The active product's documents. */
  docs: readonly Doc[];
  /** The contributed tabs, in order; the inspector starts on the first one. */
  panels?: readonly InspectorPanelContribution[];
  onOpenDoc(doc: Doc): void;
  onShowDiff(item: HistoryItem): void;
  onSnapshotNow(): void;
  /** Present only when the open document has a connected-folder target. */
  onSync?: () => void;
  /** The documents store; the app's own by default. */
  store?: DocsStoreApi;
}

const NO_PANELS: readonly InspectorPanelContribution[] = [];

/** How long the window is left alone before the backlinks of a new list are worked out. */
const PREPARE_QUIET_MS = 1500;
const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The Links tab is a press away while the inspector is shown: the backlinks of a big workspace
 * are worked out in short slices once the window is left alone, not on that press. After an
 * edit only what the edit reached is worked out again.
 */
function usePreparedBacklinks(docs: readonly Doc[], store: DocsStoreApi): void {
  useEffect(() => {
    let stopped = false;
    // A new list is itself being drawn (the whole library, once an open ends): the quiet is
    // counted from its arrival too, not only from the last key or press.
    const arrived = Date.now();
    whenLeftAlone(
      PREPARE_QUIET_MS,
      () => void (stopped || prepareBacklinkSources(docs, nextTurn, () => stopped)),
      () => store.getState().loading || Date.now() - arrived < PREPARE_QUIET_MS,
    );
    return () => void (stopped = true);
  }, [docs, store]);
}

export function InspectorPanel(props: InspectorPanelProps) {
  const { store = useDocsStore, panels = NO_PANELS } = props;
  const services = useServices();
  const tabs = [...panels, ...INSPECTOR_TABS];
  const [tab, setTab] = useState<string>(tabs[0].id);
  const contributed = panels.find((p) => p.id === tab);
  const activeRelpath = useStore(store, (s) => s.activeRelpath);
  const workspacePath = useWorkspaceStore((s) => s.workspace?.path ?? null);
  // Stable, so the timeline is fetched again only when the document or its saved text changes.
  const listHistory = useCallback((ws: string, relpath: string) => services.docs.listHistory(ws, relpath), [services]);
  usePreparedBacklinks(props.docs, store);

  return (
    <aside className="inspector">
      <div className="insp-tabs">
        {tabs.map((t) => (
          <button
            key={t.id}
            type="button"
            className={t.id === tab ? "insp-tab on" : "insp-tab"}
            aria-current={t.id === tab ? "page" : undefined}
            onClick={() => setTab(t.id)}
          >
            <Icon name={t.icon} size={14} /> {t.label}
          </button>
        ))}
      </div>
      {contributed ? (
        contributed.render()
      ) : (
        <div className="insp-scroll">
          {tab === "backlinks" ? (
            <BacklinksPanel docs={props.docs} activeRelpath={activeRelpath} onOpenDoc={props.onOpenDoc} />
          ) : (
            workspacePath !== null && (
              <HistoryPanel
                workspacePath={workspacePath}
                listHistory={listHistory}
                onShowDiff={props.onShowDiff}
                onSnapshotNow={props.onSnapshotNow}
                onSync={props.onSync}
                store={store}
              />
            )
          )}
        </div>
      )}
    </aside>
  );
}
