// Test helpers: the page globals the runtime expects, taken from the installed React 18.
import * as React from "react";
import * as ReactDOM from "react-dom";
import * as ReactDOMClient from "react-dom/client";
import { renderToStaticMarkup } from "react-dom/server";
import type { ReactNode } from "react";

/** Puts `React` and `ReactDOM` (with createRoot) on the global object, as a page would. */
export function installReact(): void {
  Object.assign(globalThis, {
    React,
    ReactDOM: { ...ReactDOM, createRoot: ReactDOMClient.createRoot },
    IS_REACT_ACT_ENVIRONMENT: true,
  });
}

/** Static markup without the template numbers, which most assertions do not care about. */
export function markup(nodes: ReactNode): string {
  return renderToStaticMarkup(React.createElement(React.Fragment, null, nodes)).replace(/ data-dc-tpl="\d+"/g, "");
}

export const act = React.act;

/** Lets pending promise callbacks (fetches, module loads) run inside act. */
export async function settle(): Promise<void> {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
    await new Promise((r) => setTimeout(r, 0));
  });
}
