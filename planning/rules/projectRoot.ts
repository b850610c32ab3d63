import type { Product } from "../model/records";
import { projectFolder } from "./products";

/** What the project root depends on: the open workspace and its active product. */
export interface ProjectRootSources {
  workspacePath: string | null;
  products: readonly Product[];
  activeProductId: string | null;
}

/**
 * The active product's project folder, where assistant-program runs work;
 * null without an open workspace, an active product that exists, or a project folder.
 */
export function projectRootPath(sources: ProjectRootSources): string | null {
  if (sources.workspacePath === null || sources.activeProductId === null) return null;
  const product = sources.products.find((candidate) => candidate.id === sources.activeProductId);
  return (product && projectFolder(product)?.sourcePath) || null;
}

/**
 * Makes the argument-free `useProjectRootPath` hook over the frame's stores:
 * `useSources` reads the workspace, the products and the active product id
 * through store hooks, so the result follows every change of them.
 */
export function createUseProjectRootPath(useSources: () => ProjectRootSources): () => string | null {
  return function useProjectRootPath() {
    return projectRootPath(useSources());
  };
}
