// The documents folder's public surface: other folders import from here only.
export type { Doc, DocType } from "./model/doc";
export {
  buildDoc,
  docStatusLabels,
  docTypeColors,
  docTypeFromFileName,
  docTypeLabels,
  docTypeOrder,
  isMarkdownFile,
  newDocText,
  normalizeDocType,
  setPinnedKey,
  setReleaseKey,
  setTypeKey,
  stripMarkdownExtension,
} from "./model/doc";
export type { FrontmatterScalar, FrontmatterValue, ParsedFrontmatter } from "./model/frontmatter";
export {
  parseFrontmatter,
  parseInlineList,
  parseScalar,
  removeFrontmatterKey,
  setFrontmatterKey,
} from "./model/frontmatter";
export type { RelativeTimeFormat } from "./model/relativeTime";
export { relativeTime } from "./model/relativeTime";
export { assertRelpath, joinPath, relpathProblem, workspaceRelpath } from "./model/paths";
export type { AssistAction, AssistRequest } from "./model/assist";
export { assistActionLabels, assistActions } from "./model/assist";
export type { NewNoteInput, Note, NoteMeta, NoteScopeType, NoteTag } from "./model/noteFiles";
export {
  DEFAULT_NOTE_TAG,
  isNotePath,
  newNoteText,
  noteMeta,
  noteScopeLabels,
  noteScopeTypes,
  notesFolder,
  noteTagLabels,
  noteTags,
  quotedNoteTitle,
  rescopeNote,
  scopeNoteToRelease,
  setNoteTag,
} from "./model/noteFiles";

export type { GitLogEntry, HistoryItem, Snapshot, TrashEntry } from "./history/records";
export { basketName, HISTORY_FOLDER, SNAPSHOT_LIMIT } from "./history/records";
export type { SnapshotFs, SnapshotStore } from "./history/snapshots";
export { createSnapshotStore, historyFolder } from "./history/snapshots";
export { snapshotSummary } from "./history/summary";
export { historyTimeline } from "./history/timeline";

export type { DocsDirEntry, DocsFs, DocsGit, DocsServiceDeps, DocsWatcher, GitStatusEntry, StopWatch } from "./service/ports";
export type { DocWatchEvent } from "./service/docsService";
export { DocsService, ECHO_WINDOW_MS, HISTORY_COMMIT_LIMIT } from "./service/docsService";
export { contentHash } from "./service/contentHash";
export { readBack, sameText, storedText, textLength } from "./model/parkedText";
export { SKIPPED_FOLDER_NAMES } from "./service/walk";
export type { DocBuffer, DocsData, DocsState, DocsStoreApi, EditorMode } from "./service/docsStore";
export { createDocsStore, upsertDoc, useDocsStore } from "./service/docsStore";
export type { TrashState, TrashStoreApi } from "./service/trashStore";
export { createTrashStore, useTrashStore } from "./service/trashStore";
export type { DocsShell, DocsShellDeps, DocsToast } from "./service/shellFlows";
export { AUTOSAVE_DELAY_MS, REINDEX_DELAY_MS, createDocsShell, startSearchReindex } from "./service/shellFlows";
export { carryEditorState } from "./editor/MarkdownSourceEditor";
export type { InspectorPanelContribution } from "./inspector/InspectorPanel";
export type { DocReferencePorts } from "./fileops/references";
export type { BulkProgress } from "./fileops/docFileOps";
export type { AssistModalProps } from "./editor/Assist";
export type { MarkdownViewProps } from "./editor/MarkdownView";
export { useDocsAutosave, useSearchReindex, useTextParking } from "./service/hooks";

export type { PromptCardRef } from "./links/graph";
export { promptCardRef, promptCardRefs } from "./links/promptCards";
export type { FlowFilePort, FlowService } from "./links/flow";
export { createFlowService, FLOW_RELPATH } from "./links/flow";
export type { SearchHit, SearchService } from "./search/searchService";
export { createSearchService } from "./search/searchService";

export type { ConnectedFolder, FolderRole, Product, ProductStatus } from "./sync/connectedFolders";
export {
  addFolder,
  docsFolder,
  folderRole,
  isDocsFolder,
  isOwnedPath,
  isPathWithin,
  pathsOverlap,
  productDocFilter,
  productDocsPath,
  productFolders,
  PRODUCTS_FOLDER,
  projectFolder,
  removeFolder,
  setFolderOfRole,
  updateFolder,
} from "./sync/connectedFolders";

export { orderNamesAhead, productDocsOf } from "./library/grouping";
export type { Release, ReleaseItem, ReleaseStatus } from "./library/releases";
export {
  compareVersions,
  docInRelease,
  orderValue,
  partDigits,
  releaseDocs,
  sortReleases,
  versionKey,
  versionText,
} from "./library/releases";

// The namespaces this folder adds to `services`.
export type * from "./services";
export { documentsContribution } from "./contribution";

// What the composition root builds the window's documents services from.
export { createProjectStorage } from "./storage/projectStorage";
export { createFolderSyncEngine } from "./sync/folderSyncEngine";
export { docTemplateBuiltins } from "./templates/docTemplate";
