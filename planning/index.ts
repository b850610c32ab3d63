// The planning folder's public surface: other folders import from here only.
export type {
  Attachment,
  Bugfix,
  BugfixStatus,
  ConnectedFolder,
  Feature,
  FeatureStage,
  FolderRole,
  IdeaSource,
  Priority,
  Product,
  ProductStatus,
  Release,
  ReleaseItem,
  ReleaseStatus,
  Step,
  Task,
  TaskStatus,
  VersionBumpKind,
} from "./model/records";
export type { DueBucket, TreeState } from "./model/vocabularies";
export {
  dueBucketLabels,
  dueBuckets,
  featureStageLabels,
  featureStages,
  folderRoleLabels,
  folderRoles,
  priorities,
  priorityLabels,
  priorityTips,
  productStatusLabels,
  productStatuses,
  releaseStatusLabels,
  releaseStatuses,
  STORAGE_FOLDER_LABEL,
  taskStatusLabels,
  taskStatuses,
  treeStateLabels,
  versionBumpKinds,
  versionBumpLabels,
} from "./model/vocabularies";

export type { PathCheck } from "./rules/paths";
export { baseName, isPathWithin, pathsOverlap, validateRelativePath } from "./rules/paths";
export {
  addFolder,
  docsFolder,
  firstProduct,
  folderRole,
  isDocsFolder,
  isOwnedPath,
  loadActiveProduct,
  nextProductOrder,
  productDocFilter,
  productDocRoot,
  productDocsPath,
  productFolders,
  PRODUCTS_FOLDER,
  productSlug,
  projectFolder,
  removeFolder,
  setFolderOfRole,
  sortProducts,
  uniqueProductSlug,
  updateFolder,
  validateDocRootMove,
} from "./rules/products";
export type { ProjectRootSources } from "./rules/projectRoot";
export { createUseProjectRootPath, projectRootPath } from "./rules/projectRoot";
export {
  activeRelease,
  addReleaseDoc,
  bugfixOfRelease,
  bugfixStatusFor,
  bugsOfBugfix,
  bumpVersion,
  checklistCounts,
  compareVersions,
  docInRelease,
  duplicateVersionMessage,
  highestVersion,
  isDuplicateVersion,
  newBugfix,
  nextRelease,
  nextReleaseOrder,
  normalizeReleaseStatus,
  openBugCount,
  releaseDocs,
  releasesOfProduct,
  removeReleaseDoc,
  setReleaseStatus,
  sortReleases,
  todayDate,
} from "./rules/releases";
export {
  addDays,
  autoFeature,
  cardPlanningLinks,
  dueBucket,
  featuresInStage,
  featuresOfProduct,
  featuresOfRelease,
  groupByDue,
  ideaToFeature,
  ideaToTask,
  indexById,
  isBug,
  isUnassigned,
  moveCardOnBoard,
  moveFeatureOnBoard,
  nextFeature,
  nextFeatureOrder,
  nextTaskOrder,
  openTaskCount,
  overdueCount,
  stepProgress,
  taskPlanningLinks,
  taskRelease,
  tasksInStatus,
  tasksOfFeature,
  tasksOfProduct,
} from "./rules/tasks";
export type { ReleaseProgress, ReleaseTreeNode } from "./rules/progress";
export {
  featureState,
  filterTree,
  looseTasks,
  releaseProgress,
  releaseTree,
  tasksOfRelease,
  taskState,
} from "./rules/progress";

export type { CollectionFlags, PlanningCollections } from "./load/migrations";
export {
  fillProductId,
  fixRootProductDocRoot,
  migrateCollections,
  reconcileBugfixes,
  rootFixNeedsListing,
  rootProduct,
} from "./load/migrations";

export type { ActiveContextState, ActiveContextStore, FocusEntry, FocusMap } from "./focus/activeContext";
export {
  ACTIVE_CONTEXT_NAME,
  createActiveContextStore,
  EMPTY_FOCUS,
  focusEntry,
  withFeature,
  withRelease,
} from "./focus/activeContext";
export { activeContextStore } from "./focus/windowFocus";
export type { FocusResolution, FocusSources, FocusWriteBack, LoadedList } from "./focus/resolveFocus";
export { resolveFocus } from "./focus/resolveFocus";
export { FOCUS_TIP, FocusCrumbs } from "./focus/FocusCrumbs";

export { priorityDotColors } from "./views/prefs/display";
export { toggleTaskDone } from "./views/tasks/tickTask";
export type { TaskBoardPanelProps } from "./inspector/TaskBoardPanel";
export { taskBoardInspectorPanel } from "./inspector/boardPanel";
export { featureStageColors } from "./views/features/tables";

// The namespaces this folder adds to `services`.
export type * from "./services";

export { useBugfixesStore, useFeaturesStore, useProductsStore, useReleasesStore, useTasksStore } from "./stores";
export { planningContribution } from "./contribution";
export type { BugsViewProps } from "./views/bugs/BugsView";
