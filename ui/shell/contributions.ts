// The frame's extension points. A subsystem describes what it adds to a workspace window in one
// contribution object exported from its index: the views it offers, each as a loader, so the
// view stays a chunk of its own inside the subsystem and the first window load does not carry
// it. The composition root combines the contributions and hands the frame what it draws.
import type { ComponentType } from "react";
import { preloadable, type Preloadable } from "./preloadable";

/** A view handed out unloaded; the frame loads it on first use. */
// A view's props are its own: the loader keeps them, the table of views cannot name them all.
export type ViewLoader<P = any> = () => Promise<ComponentType<P>>;

export interface Contribution {
  /** The contributing subsystem, for messages about a clash. */
  id: string;
  /** Route pages and overlay views by name. */
  views: Readonly<Record<string, ViewLoader>>;
  /**
   * The components and flows the composition root draws inside its own pages, as one loader:
   * they stay out of the first window load, and the root loads them beside its pages.
   */
  parts?: () => Promise<object>;
}

/** A contribution's views as components that load on first draw (wrap them in Suspense). */
export type LazyViews<C extends Contribution> = {
  [K in keyof C["views"]]: C["views"][K] extends () => Promise<infer V extends ComponentType<any>> ? Preloadable<V> : never;
};

/** The lazy components of a contribution's views, made once per contribution. */
export function lazyViews<C extends Contribution>(contribution: C): LazyViews<C> {
  const out: Record<string, Preloadable<ComponentType<any>>> = {};
  for (const [name, load] of Object.entries(contribution.views)) out[name] = preloadable(load);
  return out as LazyViews<C>;
}
