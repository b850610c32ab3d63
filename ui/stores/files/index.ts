// The stores over the workspace's JSON files, as the composition root builds them, and what the
// subsystems use of those files: the .vantrel folder they write beside and the shape every
// product file shares. The window's store instances stand in ../index.ts.
export { defaultNotices, JsonFiles, makeVantrelFolder, shownPath, TMP_SUFFIX, type FolderFs } from "./jsonFile";
export { createAttachmentStore } from "./attachmentFiles";
export { createBundleStore, createListFileStore, createPromptsFileStore, type BundleStore, type ListStore } from "./listFiles";
export { createGlobalSettingsStore, createProductStore, type GlobalSettingsStore, type ProductFileRecord, type ProductStore } from "./productFiles";
export { createRunsFileStore, type RunFileRecord, type RunsFileStore } from "./runFiles";
export { byId, keepIdentity, sameRecords } from "./recordMerge";
