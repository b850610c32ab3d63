// The design packs folder's public surface: other folders import from here only.
export type { DesignFile, DesignFileKind, DesignPack } from "./model/records";
export {
  annotateDesignPack,
  assertPackFileName,
  assertPackId,
  designEntryFile,
  designFileKind,
  designImportExtensions,
  designPackFilePath,
  designPackFolder,
  designsFolder,
  designsOfProduct,
  designsOfRelease,
  isUnassignedDesign,
  packFileNameProblem,
  parentPath,
  relinkDesignPack,
  renameDesignPack,
  replaceDesignPack,
  withoutDesignPack,
} from "./model/records";

export type { DesignDirEntry, DesignFilePorts, DesignServicePorts } from "./service/ports";
export type { DesignPackService } from "./service/designService";
export { createDesignService } from "./service/designService";
export { MAX_ZIP_ENTRIES, MAX_ZIP_EXPANDED_BYTES } from "./service/importPack";

export type { AddDesignDeps } from "./add/addDesign";
export {
  addDesignFromSource,
  initialDesignRelease,
  isDesignFormComplete,
  newDesignPack,
  offeredReleases,
  releaseOptionLabel,
} from "./add/addDesign";

export { buildPreview, compileDesignScript, escapeScriptClose, isExternalRef, normalizeDesignRef } from "./preview/buildPreview";
export type { PreviewHtmlMessage, PreviewScriptLoaders, PreviewSizeHint } from "./preview/previewScripts";
export {
  bootsOwnRuntime,
  injectPreviewScripts,
  isComponentDocument,
  isPreviewEscape,
  PREVIEW_ESCAPE_MESSAGE,
  PREVIEW_ESCAPE_SCRIPT,
  previewSizeHint,
} from "./preview/previewScripts";
export { DesignPreview, PREVIEW_FRAME_PAGE } from "./preview/DesignPreview";
export { usePreviewEscape } from "./preview/usePreviewEscape";

// The namespaces this folder adds to `services`.
export type * from "./services";

export { useDesignPackStore } from "./stores";
export { designsContribution } from "./contribution";
