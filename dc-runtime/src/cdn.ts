// Fallback sources on a public package CDN, used only when the page lacks what they provide.
// Each file is pinned by a SHA-384 digest that the build computes from the very same file in
// the installed npm package; a file the build could not pin is never loaded.

import { headOf } from "./util";

declare const __DC_REACT_SRI__: string | undefined;
declare const __DC_REACT_DOM_SRI__: string | undefined;
declare const __DC_BABEL_SRI__: string | undefined;

const CDN = "https://unpkg.com";

export const REACT_URL = `${CDN}/react@18.3.1/umd/react.production.min.js`;
export const REACT_DOM_URL = `${CDN}/react-dom@18.3.1/umd/react-dom.production.min.js`;
export const BABEL_URL = `${CDN}/@babel/standalone@7.26.4/babel.min.js`;

// The build replaces these names with the digests' text; unbuilt (in tests) they are absent.
export const REACT_SRI: string | null = typeof __DC_REACT_SRI__ === "string" ? __DC_REACT_SRI__ : null;
export const REACT_DOM_SRI: string | null = typeof __DC_REACT_DOM_SRI__ === "string" ? __DC_REACT_DOM_SRI__ : null;
export const BABEL_SRI: string | null = typeof __DC_BABEL_SRI__ === "string" ? __DC_BABEL_SRI__ : null;

/**
 * Adds a script for `url` to the head, verified by `integrity`, and settles when it has run.
 * Without a digest it rejects at once and adds nothing.
 */
export function loadPinnedScript(doc: Document, url: string, integrity: string | null): Promise<void> {
  if (!integrity) {
    return Promise.reject(
      new Error(`dc-runtime: no integrity digest is built in for ${url}; refusing to load it unverified`),
    );
  }
  return new Promise((resolve, reject) => {
    const s = doc.createElement("script");
    s.src = url;
    s.integrity = integrity;
    s.crossOrigin = "anonymous";
    s.async = false;
    s.onload = () => resolve();
    s.onerror = () => reject(new Error(`failed to load ${url}`));
    headOf(doc).appendChild(s);
  });
}
