// The app's own services, built inside the real page the way the start-up builds them (the
// running app keeps its object to itself), with the documents stores and shell flows around
// them. Installs `window.__e2e`; `window.__e2e.call(path, ...args)` calls a dotted member and
// resolves {ok, value} or {ok: false, failure}, which WebDriver can carry back.
import { createDocsShell, createDocsStore, createTrashStore, startSearchReindex, type DocWatchEvent } from "../../../documents";
import { backlinks } from "../../../documents/links/backlinks";
import type { SenderRequest } from "../../../ai";
import { appWiring } from "../../../ui/app/appWiring";
import { buildServices } from "../../../ui/app/bootstrap";
import { invoke } from "../../../ui/shell/transport";
import { settingsStorage, useToastStore } from "../../../ui/stores";

appWiring.createStores({ settingsStorage, invoke: (name, args) => invoke(name, args) });
const services = buildServices({ wiring: appWiring });
const docsStore = createDocsStore();
const trashStore = createTrashStore();
let workspace: string | null = null;
const shell = createDocsShell({
  docs: services.docs,
  docsStore,
  trashStore,
  toast: useToastStore.getState(),
  workspacePath: () => workspace,
});

function sender(id: string) {
  const found = services.senders.find((item) => item.id === id);
  if (!found) throw new Error(`No sender ${id}`);
  return found;
}

const events: DocWatchEvent[] = [];
let storeUpdates = 0;
docsStore.subscribe(() => {
  storeUpdates += 1;
});

const e2e = {
  services,
  shell,
  docsStore,
  trashStore,
  stores: appWiring.aiStores(),
  toasts: useToastStore,
  /** Every event the docs service's own watch reported, in order. */
  events,
  storeUpdates: () => storeUpdates,
  /** Loads a workspace as the app root does: stores filled, live reload and the 400 ms reindex on. */
  async open(path: string) {
    workspace = path;
    await shell.loadWorkspaceDocs(path, () => workspace === path);
    startSearchReindex(docsStore, (docs) => services.search.reindex(docs));
    await services.docs.watch(path, (event) => events.push(event));
    return docsStore.getState().docs.map((doc) => doc.relpath);
  },
  /** Sends through a registered sender, as the card runner and the Send view do. */
  send(id: string, request: SenderRequest) {
    return sender(id).send(request);
  },
  available: (id: string) => sender(id).available(),
  listModels: (id: string) => sender(id).listModels?.() ?? [],
  /** The relpaths of the hits among the open workspace's documents. */
  async search(query: string) {
    return (await services.search.query(query, docsStore.getState().docs)).map((hit) => hit.doc.relpath);
  },
  backlinksOf(relpath: string) {
    const docs = docsStore.getState().docs;
    const doc = docs.find((d) => d.relpath === relpath);
    return doc ? backlinks(doc, docs).map((link) => ({ from: link.from.relpath, snippet: link.snippet })) : null;
  },
  async call(path: string, ...args: unknown[]) {
    const parts = path.split(".");
    let owner: unknown = e2e;
    for (const part of parts.slice(0, -1)) owner = (owner as Record<string, unknown>)[part];
    const fn = (owner as Record<string, unknown>)[parts[parts.length - 1]] as (...a: unknown[]) => unknown;
    try {
      return { ok: true, value: await fn.apply(owner, args) };
    } catch (error) {
      return { ok: false, failure: error instanceof Error ? error.message : String(error) };
    }
  },
};

(window as unknown as { __e2e: typeof e2e }).__e2e = e2e;
