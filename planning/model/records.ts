// The planning records of a workspace as they stand in the `.vantrel` collection
// files. Optional fields are absent when unset, never null: the files are read
// back as stored, so every rule must also tolerate a field that is missing.

export type BugfixStatus = "open" | "closed";
export type FeatureStage = "idea" | "planned" | "in-progress" | "shipped";
export type TaskStatus = "todo" | "in-progress" | "review" | "done";
export type Priority = "low" | "med" | "high";
export type VersionBumpKind = "major" | "minor" | "patch";

// Products, their connected folders and releases are records the documents read too.
export type { ConnectedFolder, FolderRole, Product, ProductStatus, Release, ReleaseItem, ReleaseStatus } from "../../documents";

/** The container bugs are filed into; one per release. */
export interface Bugfix {
  id: string;
  productId: string;
  releaseId: string;
  status: BugfixStatus;
  createdAt: number;
}

export interface Feature {
  id: string;
  productId: string;
  title: string;
  description?: string;
  stage: FeatureStage;
  priority: Priority;
  releaseId?: string;
  due?: string;
  createdAt: number;
  order: number;
}

export interface Step {
  id: string;
  text: string;
  done: boolean;
  /** The prompt card made for this step. */
  promptId?: string;
}

/** A file copied into the workspace for its owner record. */
export interface Attachment {
  id: string;
  name: string;
  /** ".vantrel/attachments/<ownerId>/<name>", always "/"-separated. */
  relPath: string;
  addedAt: number;
}

/** A task; a bug is a task with a `bugfixId` (and then no `releaseId`). */
export interface Task {
  id: string;
  productId: string;
  featureId?: string;
  releaseId?: string;
  bugfixId?: string;
  title: string;
  notes?: string;
  status: TaskStatus;
  priority: Priority;
  todos: Step[];
  due?: string;
  docRefs?: string[];
  attachments?: Attachment[];
  createdAt: number;
  order: number;
}

/** What the idea conversions read of an inbox idea. */
export interface IdeaSource {
  productId: string;
  title: string;
  description?: string;
}
