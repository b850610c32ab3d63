// The line under the current tool: sync, save state and git on the left; tasks, release,
// branch, words, the palette hint and the version on the right.
import { useDocsStore } from "../../../../documents";
import { Icon } from "../../../shell/icons";
import { versionText } from "../../../frame/settings";
import { changesText, wordCount } from "./chromeText";
import { keyLabel } from "../../../shell/keyNames";
import { useUnsavedFilesStore } from "../../../stores/fileProblems";

export function StatusLine(props: {
  branch: string | null;
  changesCount: number;
  canSync: boolean;
  syncing: boolean;
  openTasks: number;
  overdue: number;
  milestoneCode: string | null;
  milestonePercent: number;
  onCommit: () => void;
  onSyncAll: () => void;
  onOpenTasks: () => void;
  onOpenMilestone: () => void;
  /** The word count belongs to the document view; other pages show none, whatever stays open. */
  showWords?: boolean;
}) {
  const { branch, changesCount } = props;
  const openText = useOpenText();
  const edited = useDocsStore((s) => s.buffer !== null && s.buffer.text !== s.buffer.savedText);
  // A workspace file whose write failed is not saved either, whatever the editor holds.
  const failed = useUnsavedFilesStore((s) => s.problems);
  const dirty = edited || failed.length > 0;
  return (
    <footer className="statusline">
      {props.canSync ? (
        <button
          type="button"
          className="si btn-si"
          data-tip="Re-sync every doc into its connected documentation folder"
          disabled={props.syncing}
          onClick={props.onSyncAll}
        >
          <span className={`sync-dot${props.syncing ? " pending" : ""}`} />
          {props.syncing ? "Syncing…" : "Synced"}
        </button>
      ) : (
        <span className="si">
          <span className="sync-dot" />
          Synced
        </span>
      )}
      <span className="si" data-tip={failed.length > 0 ? failed.map((p) => p.error).join("\n") : undefined}>
        <span className={`sync-dot${dirty ? " pending" : ""}`} />
        {dirty ? "Unsaved changes" : "All changes saved"}
      </span>
      {branch !== null && (
        <button type="button" className="si btn-si" data-tip="Commit changes" onClick={props.onCommit}>
          <span className={`sync-dot${changesCount > 0 ? " pending" : ""}`} />
          {changesText(changesCount)}
        </button>
      )}
      <span className="spacer" />
      <button type="button" className="si btn-si" data-tip="Open tasks" onClick={props.onOpenTasks}>
        <Icon name="square-check" size={13} />
        {props.openTasks.toLocaleString("en-US")} open
      </button>
      {props.overdue > 0 && (
        <button type="button" className="si btn-si si-warn" data-tip="Tasks past due" onClick={props.onOpenTasks}>
          <span className="sync-dot pending" />
          {props.overdue.toLocaleString("en-US")} overdue
        </button>
      )}
      {props.milestoneCode !== null && (
        <button type="button" className="si btn-si" data-tip="Active release" onClick={props.onOpenMilestone}>
          <Icon name="rocket" size={13} />
          {props.milestoneCode} · {props.milestonePercent}%
        </button>
      )}
      {branch !== null && (
        <button type="button" className="si btn-si" onClick={props.onCommit}>
          <Icon name="git-branch" size={13} />
          {branch}
        </button>
      )}
      {openText !== null && props.showWords !== false && <span className="si">{wordCount(openText).toLocaleString("en-US")} words</span>}
      <span className="si si-hint">
        <span className="kbd">{keyLabel("⌘K")}</span> commands
      </span>
      <span className="si si-version" data-tip="App version">
        {versionText}
      </span>
    </footer>
  );
}

/** The open document's text as edited, or null while no document is open. */
function useOpenText(): string | null {
  return useDocsStore((s) => {
    if (s.activeRelpath === null) return null;
    if (s.buffer) return s.buffer.text;
    return s.docs.find((d) => d.relpath === s.activeRelpath)?.raw ?? null;
  });
}
