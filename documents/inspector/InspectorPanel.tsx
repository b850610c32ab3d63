// The right-hand column of the documents layout: the release board, the open document's
// backlinks and its history. It starts on Board each time it is shown.
import { useCallback, useEffect, useState } from "react";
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
import { TaskBoardPanel } from "./TaskBoardPanel";

export type InspectorTab = "board" | "backlinks" | "history";

export const INSPECTOR_TABS: readonly { id: InspectorTab; icon: string; label: string }[] = [
  { id: "board", icon: "columns", label: "Board" },
  { id: "backlinks", icon: "link", label: "Links" },
  { id: "history", icon: "history", label: "History" },
];

export interface InspectorPanelProps {
  /** The active product's documents. */
  docs: readonly Doc[];
  onOpenTask(taskId: string): void;
  onOpenRelease(releaseId: string): void;
  onOpenFeature(featureId: string): void;
  onOpenDoc(doc: Doc): void;
  onShowDiff(item: HistoryItem): void;
  onSnapshotNow(): void;
  /** Present only when the open document has a connected-folder target. */
  onSync?: () => void;
  /** The documents store; the app's own by default. */
  store?: DocsStoreApi;
}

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
    whenLeftAlone(
      PREPARE_QUIET_MS,
      () => void (stopped || prepareBacklinkSources(docs, nextTurn, () => stopped)),
      () => store.getState().loading,
    );
    return () => void (stopped = true);
  }, [docs, store]);
}

export function InspectorPanel(props: InspectorPanelProps) {
  const { store = useDocsStore } = props;
  const services = useServices();
  const [tab, setTab] = useState<InspectorTab>("board");
  const activeRelpath = useStore(store, (s) => s.activeRelpath);
  const workspacePath = useWorkspaceStore((s) => s.workspace?.path ?? null);
  // Stable, so the timeline is fetched again only when the document or its saved text changes.
  const listHistory = useCallback((ws: string, relpath: string) => services.docs.listHistory(ws, relpath), [services]);
  usePreparedBacklinks(props.docs, store);

  return (
    <aside className="inspector">
      <div className="insp-tabs">
        {INSPECTOR_TABS.map((t) => (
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
      {tab === "board" ? (
        <TaskBoardPanel onOpenTask={props.onOpenTask} onOpenRelease={props.onOpenRelease} onOpenFeature={props.onOpenFeature} />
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
