// The documents folder's components and flows that the composition root draws inside its own
// pages. They are loaded with those pages (the contribution's `parts`), never with the first
// window load: the views carry their styles and the editor's libraries.
export { BasketModal } from "./history/BasketModal";
export { CommitDialog } from "./history/CommitDialog";
export { CompareVersionDialog } from "./history/CompareVersionDialog";
export { DocLibrarySidebar } from "./library/DocLibrarySidebar";
export { DocumentEditorView } from "./editor/DocumentEditorView";
export { MarkdownView } from "./editor/MarkdownView";
export { AssistMenu, AssistModal } from "./editor/Assist";
export { InspectorPanel } from "./inspector/InspectorPanel";
export { DocTemplatePicker } from "./templates/DocTemplatePicker";
export { ConnectedFoldersSection } from "./sync/ConnectedFoldersSection";
export { createFolderSectionFlows } from "./sync/folderSection";
export { docOrigin, docSyncTargets } from "./sync/syncPlan";
export { createDocFileOps } from "./fileops/docFileOps";
export { createSyncShell, useAutoPull } from "./sync/shellSync";
