// The page supplies React; the runtime never bundles its own copy, so every component it
// renders shares the page's one React instance (hooks and context break across two copies).
import type * as ReactNS from "react";
import type * as ReactDOMNS from "react-dom";
import type * as ReactDOMClientNS from "react-dom/client";

export type ReactApi = typeof ReactNS;
/** The browser build's global: the legacy render API, plus createRoot in React 18. */
export type ReactDomApi = typeof ReactDOMNS & Partial<Pick<typeof ReactDOMClientNS, "createRoot">>;

interface ReactGlobals {
  React?: ReactApi;
  ReactDOM?: ReactDomApi;
}

function globals(): ReactGlobals {
  return globalThis as unknown as ReactGlobals;
}

/** The page's `React` global; throws while it is missing. */
export function getReact(): ReactApi {
  const R = globals().React;
  if (!R) throw new Error("dc-runtime: window.React is not available yet");
  return R;
}

/** The page's `ReactDOM` global; throws while it is missing. */
export function getReactDOM(): ReactDomApi {
  const RD = globals().ReactDOM;
  if (!RD) throw new Error("dc-runtime: window.ReactDOM is not available yet");
  return RD;
}

/** createElement of the page's React, looked up at every call. */
export const h: ReactApi["createElement"] = ((...args: Parameters<ReactApi["createElement"]>) =>
  getReact().createElement(...args)) as ReactApi["createElement"];
