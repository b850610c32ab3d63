import type { BundlePort, ClipboardPort, ContextBundle, ContextDoc, SnapshotPort } from "../ports";
import type { TokenCounter } from "../tokens/tokenCounter";
import { assembleContext, type AssembledContext, type CountFn } from "./assemble";
import { deltaFor, type ContextDelta } from "./delta";
import { SelectionTally } from "./selectionTally";
import { computeStats, type ComposerStats } from "./stats";

/** The `services.composer` namespace: counting, assembly, statistics, bundles and copy. */
export interface ComposerService {
  assemble(docs: readonly ContextDoc[]): AssembledContext;
  stats(docs: readonly ContextDoc[]): ComposerStats;
  /**
   * A tally of a changing selection that gives `stats` and the assembled total one document at a
   * time; its holder keeps it. `countRaw` counts a whole raw text, where the holder has a cache.
   */
  tally(countRaw?: CountFn): SelectionTally;
  deltaFor(workspacePath: string, doc: ContextDoc): Promise<ContextDelta | null>;
  countText(text: string): number;
  listBundles(workspacePath: string): Promise<ContextBundle[]>;
  saveBundles(workspacePath: string, bundles: ContextBundle[]): Promise<void>;
  copy(text: string): Promise<void>;
}

export interface ComposerServiceDeps {
  counter: TokenCounter;
  snapshots: SnapshotPort;
  bundles: BundlePort;
  clipboard: ClipboardPort;
}

/** Builds the composer namespace. It keeps no cache; every call measures afresh, and a tally is its holder's. */
export function createComposerService(deps: ComposerServiceDeps): ComposerService {
  const count = (text: string) => deps.counter.count(text);
  return {
    assemble: (docs) => assembleContext(docs, count),
    stats: (docs) => computeStats(docs, count),
    tally: (countRaw) => new SelectionTally(count, countRaw),
    deltaFor: (workspacePath, doc) => deltaFor(deps.snapshots, count, workspacePath, doc),
    countText: count,
    listBundles: (workspacePath) => deps.bundles.list(workspacePath),
    saveBundles: (workspacePath, bundles) => deps.bundles.saveAll(workspacePath, bundles),
    copy: (text) => deps.clipboard.writeText(text),
  };
}
