// The planning vocabularies in their fixed order: the order is the board column
// order and the order of every select, so views iterate these lists.
import type {
  FeatureStage,
  FolderRole,
  Priority,
  ProductStatus,
  ReleaseStatus,
  TaskStatus,
  VersionBumpKind,
} from "./records";

export const taskStatuses: readonly TaskStatus[] = ["todo", "in-progress", "review", "done"];
export const taskStatusLabels: Readonly<Record<TaskStatus, string>> = {
  todo: "To do",
  "in-progress": "In progress",
  review: "Review",
  done: "Done",
};

export const priorities: readonly Priority[] = ["low", "med", "high"];
export const priorityLabels: Readonly<Record<Priority, string>> = { low: "Low", med: "Medium", high: "High" };
export const priorityTips: Readonly<Record<Priority, string>> = {
  low: "Low priority",
  med: "Medium priority",
  high: "High priority",
};

export const featureStages: readonly FeatureStage[] = ["idea", "planned", "in-progress", "shipped"];
export const featureStageLabels: Readonly<Record<FeatureStage, string>> = {
  idea: "Idea",
  planned: "Planned",
  "in-progress": "In progress",
  shipped: "Shipped",
};

export const releaseStatuses: readonly ReleaseStatus[] = ["created", "planned", "in-progress", "published"];
export const releaseStatusLabels: Readonly<Record<ReleaseStatus, string>> = {
  created: "Created",
  planned: "Planned",
  "in-progress": "In progress",
  published: "Published",
};

export const productStatuses: readonly ProductStatus[] = ["active", "paused", "archived"];
export const productStatusLabels: Readonly<Record<ProductStatus, string>> = {
  active: "Active",
  paused: "Paused",
  archived: "Archived",
};

export const versionBumpKinds: readonly VersionBumpKind[] = ["major", "minor", "patch"];
export const versionBumpLabels: Readonly<Record<VersionBumpKind, { label: string; hint: string }>> = {
  major: { label: "Major", hint: "New version — 1.0.0, 2.0.0" },
  minor: { label: "Minor", hint: "New features — 1.1.0, 1.2.0" },
  patch: { label: "Patch", hint: "Bugfix — 1.1.1, 1.1.2" },
};

/** Display order of the connected-folder roles. */
export const folderRoles: readonly FolderRole[] = ["project", "docs"];
export const folderRoleLabels: Readonly<Record<FolderRole, string>> = {
  project: "Project root folder",
  docs: "Documentation folder",
};
/** The workspace's own storage folder, listed beside the connected folders. */
export const STORAGE_FOLDER_LABEL = "Vantrel project storage";

export type DueBucket = "overdue" | "today" | "week";
export const dueBuckets: readonly DueBucket[] = ["overdue", "today", "week"];
export const dueBucketLabels: Readonly<Record<DueBucket, string>> = {
  overdue: "Overdue",
  today: "Due today",
  week: "This week",
};

export type TreeState = "todo" | "in-progress" | "done";
export const treeStateLabels: Readonly<Record<TreeState, string>> = {
  todo: "To do",
  "in-progress": "In progress",
  done: "Done",
};
