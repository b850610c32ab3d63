// Fetching the document of a component that a template uses by name, once per name.
import { parseDcText } from "./parse";
import type { Registry } from "./registry";

/** Component documents sit beside the page. */
export const COMPONENT_DIR = ".";

export interface FetchTarget {
  registry: Registry;
  updateHtml(name: string, html: string): void;
  updateJs(name: string, src: string): void;
}

/** Returns ensureFetched(name): requests `./{name}.dc.html` the first time a name is seen. */
export function createEnsureFetched(target: FetchTarget): (name: string) => void {
  const { registry } = target;
  return (name) => {
    const entry = registry.get(name);
    if (entry.fetched) return;
    entry.fetched = true;
    const url = `${COMPONENT_DIR}/${name}.dc.html`;
    const tag = `[dc-runtime] sibling fetch for <${name}/>`;
    // The request goes out once the current task is done: a render that meets a new name does
    // not wait on the network layer, and no answer could arrive before that task ends anyway.
    void (async () => {
      try {
        await Promise.resolve();
        const res = await fetch(url);
        if (!res.ok) {
          console.error(`${tag} failed:`, url, "returned", res.status, "— the reference renders as an empty placeholder.");
          return;
        }
        const parsed = parseDcText(await res.text());
        if (!parsed) {
          console.error(`${tag}:`, url, "has no <x-dc> block — not a Design Component.");
          return;
        }
        if (parsed.props) entry.propsMeta = parsed.props;
        if (parsed.preview) entry.preview = parsed.preview;
        // An update that arrived while the request ran wins over the fetched document.
        if (!entry.html && parsed.template) target.updateHtml(name, parsed.template);
        if (!entry.Logic && parsed.js.trim()) target.updateJs(name, parsed.js);
      } catch (err) {
        console.error(`${tag} threw:`, url, err);
      }
    })();
  };
}
