// Components kept out of the first window load that draw at once once they are loaded.
import { createElement, lazy, type ComponentProps, type ComponentType } from "react";

/** A component that loads on first draw (wrap it in Suspense), or draws at once after `preload`. */
export type Preloadable<V extends ComponentType<any>> = ComponentType<ComponentProps<V>> & { preload(): Promise<void> };

/**
 * `load` as a component. A lazy component suspends the first render that shows it even when its
 * module is in already, and the render after it is one React may drop and start again as other
 * updates come in; a component loaded ahead is drawn by that first render instead.
 */
export function preloadable<V extends ComponentType<any>>(load: () => Promise<V>): Preloadable<V> {
  let loaded: V | null = null;
  let loading: Promise<V> | null = null;
  const take = () =>
    (loading ??= load().then(
      (view) => (loaded = view),
      (error: unknown) => {
        loading = null;
        throw error;
      },
    ));
  const Lazy = lazy(() => take().then((view) => ({ default: view })));
  const View = (props: ComponentProps<V>) => createElement(loaded ?? (Lazy as unknown as V), props);
  View.preload = () => take().then(() => undefined);
  return View as Preloadable<V>;
}
