// New features and tasks as the quick-add inputs and dialogs make them.
import type { Feature, FeatureStage, Priority, Task } from "../../model/records";
import { nextFeatureOrder, nextTaskOrder } from "../../rules/tasks";

export interface Made {
  id: string;
  now: number;
}

export const made = (): Made => ({ id: crypto.randomUUID(), now: Date.now() });

export interface NewFeatureInput {
  productId: string;
  title: string;
  description?: string;
  stage?: FeatureStage;
  priority?: Priority;
  releaseId?: string | null;
}

/** `order` counts over `siblings`, the features the new one is numbered among. */
export function newFeature(input: NewFeatureInput, siblings: readonly Feature[], make: Made): Feature {
  const description = input.description?.trim() ?? "";
  return {
    id: make.id,
    productId: input.productId,
    title: input.title.trim(),
    ...(description !== "" ? { description } : {}),
    stage: input.stage ?? "idea",
    priority: input.priority ?? "med",
    ...(input.releaseId ? { releaseId: input.releaseId } : {}),
    createdAt: make.now,
    order: nextFeatureOrder(siblings),
  };
}

/** A task whose release comes through its feature, so it carries no `releaseId`. */
export function newFeatureTask(productId: string, featureId: string, title: string, siblings: readonly Task[], make: Made): Task {
  return {
    id: make.id,
    productId,
    featureId,
    title: title.trim(),
    status: "todo",
    priority: "med",
    todos: [],
    createdAt: make.now,
    order: nextTaskOrder(siblings),
  };
}
