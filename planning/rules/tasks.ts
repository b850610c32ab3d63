// Tasks and features: grouping, ordering, board moves, due dates and the links
// between tasks, features and releases.
import type { Bugfix, Feature, FeatureStage, IdeaSource, Step, Task, TaskStatus } from "../model/records";
import { featureStages, taskStatuses, type DueBucket } from "../model/vocabularies";
import type { PlanningLinks } from "../../ai";
import { byOrder, nextOrderAfter, orderValue } from "./order";

/** A map from id to record, for the rules that follow references. */
export function indexById<T extends { id: string }>(records: readonly T[]): Map<string, T> {
  return new Map(records.map((record) => [record.id, record]));
}

export function tasksOfProduct(tasks: readonly Task[], productId: string): Task[] {
  return tasks.filter((task) => task.productId === productId);
}

export function isBug(task: Task): boolean {
  return typeof task.bugfixId === "string" && task.bugfixId !== "";
}

/** One board column: the tasks of the status by `order`. */
export function tasksInStatus(tasks: readonly Task[], status: TaskStatus): Task[] {
  return byOrder(tasks.filter((task) => task.status === status));
}

export function tasksOfFeature(tasks: readonly Task[], featureId: string): Task[] {
  return byOrder(tasks.filter((task) => task.featureId === featureId));
}

/** The order for a new task of the group the caller passes; at least 1. */
export function nextTaskOrder(tasks: readonly Task[]): number {
  return nextOrderAfter(tasks);
}

// One move on a board whose columns are the values of `field`: the moved card
// goes before `beforeId` in the target column (or to its end), then the whole
// board is renumbered from 0 in column order. Cards outside every column keep
// their order; records whose order does not change come back as they were.
function moveOnBoard<T extends { id: string; order: number }, K extends keyof T & string>(
  cards: readonly T[],
  field: K,
  columns: readonly T[K][],
  movedId: string,
  target: T[K],
  beforeId?: string,
): T[] {
  const moved = cards.find((card) => card.id === movedId);
  if (!moved || !columns.includes(target)) return [...cards];
  const rest = cards.filter((card) => card !== moved);
  const lanes = columns.map((value) => byOrder(rest.filter((card) => card[field] === value)));
  const lane = lanes[columns.indexOf(target)];
  const at = beforeId === undefined ? -1 : lane.findIndex((card) => card.id === beforeId);
  lane.splice(at < 0 ? lane.length : at, 0, moved);

  const placed = new Map<T, number>();
  lanes.flat().forEach((card, index) => placed.set(card, index));
  return cards.map((card) => {
    const order = placed.get(card);
    if (order === undefined) return card;
    if (card === moved) return card[field] === target && card.order === order ? card : { ...card, [field]: target, order };
    return card.order === order ? card : { ...card, order };
  });
}

/** Moves a task on a status board; the caller passes the board's whole card set. */
export function moveCardOnBoard(tasks: readonly Task[], taskId: string, status: TaskStatus, beforeId?: string): Task[] {
  return moveOnBoard(tasks, "status", taskStatuses, taskId, status, beforeId);
}

export function stepProgress(task: Task): { done: number; total: number } {
  const steps: readonly Step[] = Array.isArray(task.todos) ? task.todos : [];
  return { done: steps.filter((step) => step.done === true).length, total: steps.length };
}

export function openTaskCount(tasks: readonly Task[]): number {
  return tasks.filter((task) => task.status !== "done").length;
}

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The date n days later on the UTC calendar, so no daylight-saving change skips or repeats a day. */
export function addDays(date: string, days: number): string {
  const match = DATE.exec(date);
  if (!match) return date;
  const moved = new Date(Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3]) + days));
  return moved.toISOString().slice(0, 10);
}

/** Overdue, due today, or due within the next seven days; none for done tasks. */
export function dueBucket(task: Task, today: string): DueBucket | undefined {
  if (typeof task.due !== "string" || task.due === "" || task.status === "done") return undefined;
  if (task.due < today) return "overdue";
  if (task.due === today) return "today";
  if (task.due <= addDays(today, 7)) return "week";
  return undefined;
}

export function overdueCount(tasks: readonly Task[], today: string): number {
  return tasks.filter((task) => dueBucket(task, today) === "overdue").length;
}

export function groupByDue(tasks: readonly Task[], today: string): Record<DueBucket, Task[]> {
  const groups: Record<DueBucket, Task[]> = { overdue: [], today: [], week: [] };
  for (const task of tasks) {
    const bucket = dueBucket(task, today);
    if (bucket) groups[bucket].push(task);
  }
  const byDue = (a: Task, b: Task) =>
    (a.due! < b.due! ? -1 : a.due! > b.due! ? 1 : 0) || orderValue(a) - orderValue(b);
  for (const list of Object.values(groups)) list.sort(byDue);
  return groups;
}

/**
 * The release a task belongs to: its feature's when the feature exists (even
 * when that has none), else its bugfix's for a bug, else its own.
 */
export function taskRelease(
  task: Task,
  featuresById: ReadonlyMap<string, Feature>,
  bugfixesById?: ReadonlyMap<string, Bugfix>,
): string | undefined {
  const feature = task.featureId ? featuresById.get(task.featureId) : undefined;
  if (feature) return feature.releaseId;
  const bugfix = task.bugfixId && bugfixesById ? bugfixesById.get(task.bugfixId) : undefined;
  if (bugfix) return bugfix.releaseId;
  return task.releaseId;
}

/** The feature and release recorded with a prompt run made from the task; unset links are absent. */
export function taskPlanningLinks(
  task: Task,
  featuresById: ReadonlyMap<string, Feature>,
  bugfixesById: ReadonlyMap<string, Bugfix>,
): { featureId?: string; releaseId?: string } {
  const links: { featureId?: string; releaseId?: string } = {};
  if (task.featureId && featuresById.has(task.featureId)) links.featureId = task.featureId;
  const releaseId = taskRelease(task, featuresById, bugfixesById);
  if (releaseId) links.releaseId = releaseId;
  return links;
}

/** The task, step, feature and release a prompt card's runs are recorded with. */
export function cardPlanningLinks(
  card: { id: string; taskId?: string; todoId?: string },
  planning: { tasks: readonly Task[]; features: readonly Feature[]; bugfixes: readonly Bugfix[] },
): PlanningLinks {
  let taskId = card.taskId || undefined;
  let todoId = card.todoId || undefined;
  if (!taskId) {
    for (const task of planning.tasks) {
      const step = Array.isArray(task.todos) ? task.todos.find((s) => s.promptId === card.id) : undefined;
      if (step) {
        taskId = task.id;
        todoId = step.id;
        break;
      }
    }
  }
  if (!taskId) return {};
  const links: PlanningLinks = { taskId, ...(todoId ? { todoId } : {}) };
  const task = planning.tasks.find((t) => t.id === taskId);
  if (!task) return links;
  return { ...links, ...taskPlanningLinks(task, indexById(planning.features), indexById(planning.bugfixes)) };
}

export function isUnassigned(task: Task, featuresById: ReadonlyMap<string, Feature>): boolean {
  const hasFeature = !!task.featureId && featuresById.has(task.featureId);
  return !hasFeature && !task.releaseId;
}

// Creators leave a blank text out of the record rather than storing it.
function present(text: string | undefined): text is string {
  return typeof text === "string" && text.trim() !== "";
}

export function ideaToTask(idea: IdeaSource, options: { id: string; now: number; order: number }): Task {
  return {
    id: options.id,
    productId: idea.productId,
    title: idea.title,
    ...(present(idea.description) ? { notes: idea.description } : {}),
    status: "todo",
    priority: "med",
    todos: [],
    createdAt: options.now,
    order: options.order,
  };
}

// Features.

export function featuresOfProduct(features: readonly Feature[], productId: string): Feature[] {
  return features.filter((feature) => feature.productId === productId);
}

/** The features of a release in list order (not sorted). */
export function featuresOfRelease(features: readonly Feature[], releaseId: string): Feature[] {
  return features.filter((feature) => feature.releaseId === releaseId);
}

export function featuresInStage(features: readonly Feature[], stage: FeatureStage): Feature[] {
  return byOrder(features.filter((feature) => feature.stage === stage));
}

export function nextFeatureOrder(features: readonly Feature[]): number {
  return nextOrderAfter(features);
}

export function moveFeatureOnBoard(
  features: readonly Feature[],
  featureId: string,
  stage: FeatureStage,
  beforeId?: string,
): Feature[] {
  return moveOnBoard(features, "stage", featureStages, featureId, stage, beforeId);
}

/** By `order`, the first unshipped feature, of the release when one is given. */
export function nextFeature(features: readonly Feature[], releaseId?: string): Feature | undefined {
  return byOrder(features).find(
    (feature) => feature.stage !== "shipped" && (releaseId === undefined || feature.releaseId === releaseId),
  );
}

/** The automatic focus feature of one release's features: the only one, else the first unshipped. */
export function autoFeature(features: readonly Feature[]): Feature | undefined {
  if (features.length === 1) return features[0];
  return nextFeature(features);
}

export function ideaToFeature(idea: IdeaSource, options: { id: string; now: number; order: number }): Feature {
  return {
    id: options.id,
    productId: idea.productId,
    title: idea.title,
    ...(present(idea.description) ? { description: idea.description } : {}),
    stage: "idea",
    priority: "med",
    createdAt: options.now,
    order: options.order,
  };
}
