// Document loading in the page: the app's own docs service (built by the app's wiring over the
// real shell adapters) listing and parsing a workspace, the parts of a listing (the folder walk,
// parsing in memory) and its reads 16 at a time, and a watcher burst applied through the
// shell's live reload.
import { buildDoc, createDocsShell, createDocsStore, createTrashStore } from "../../documents";
import { createAppWiring } from "../../ui/app/appWiring";
import { buildServices } from "../../ui/app/bootstrap";
import { createShellAdapters, type FsWatcher } from "../../ui/shell/adapters";
import { invoke } from "../../ui/shell/transport";
import { settingsStorage } from "../../ui/stores";

const wiring = createAppWiring();
wiring.createStores({ settingsStorage, invoke: (name, args) => invoke(name, args) });
const adapters = createShellAdapters();

// The watcher reports are counted on their way into the docs service.
const reports = { count: 0, paths: 0 };
const watcher: FsWatcher = {
  watch: (path, callback) =>
    adapters.watcher.watch(path, (event) => {
      reports.count += 1;
      reports.paths += event.paths.length;
      callback(event);
    }),
};
const services = buildServices({ adapters: { ...adapters, watcher }, wiring });

const now = () => performance.now();
let texts: Array<{ path: string; text: string }> = [];

/** `listDocs` of the workspace, `runs` times; the documents' count and characters of the last. */
export async function listDocs(workspacePath: string, runs: number) {
  const times: number[] = [];
  let count = 0;
  let chars = 0;
  for (let i = 0; i < runs; i++) {
    const start = now();
    const docs = await services.docs.listDocs(workspacePath);
    times.push(now() - start);
    count = docs.length;
    chars = docs.reduce((sum, doc) => sum + doc.raw.length, 0);
  }
  return { times, count, chars };
}

/** The walk alone: every folder listed, no file read. */
export async function listFolders(workspacePath: string) {
  const start = now();
  const folders = await services.docs.listFolders(workspacePath);
  return { ms: now() - start, folders: folders.length };
}

/** Reads the files through the fs adapter with `width` calls in flight; keeps the texts for `parse`. */
export async function readFiles(paths: string[], width: number) {
  const start = now();
  const out: Array<{ path: string; text: string }> = new Array(paths.length);
  let next = 0;
  const lane = async () => {
    while (next < paths.length) {
      const i = next++;
      out[i] = { path: paths[i], text: await adapters.fs.readTextFile(paths[i]) };
    }
  };
  await Promise.all(Array.from({ length: width }, lane));
  texts = out;
  return { ms: now() - start };
}

/** Builds the documents from the texts already in memory: the parsing share of a listing. */
export function parse(workspacePath: string) {
  const start = now();
  for (const { path, text } of texts) buildDoc({ path, relpath: path.slice(workspacePath.length + 1), raw: text });
  return { ms: now() - start };
}

const docsStore = createDocsStore();
let workspace: string | null = null;
let updates = 0;
docsStore.subscribe(() => {
  updates += 1;
});
const shell = createDocsShell({
  docs: services.docs,
  docsStore,
  trashStore: createTrashStore(),
  toast: { show: () => undefined, error: () => undefined },
  workspacePath: () => workspace,
});

/** Loads the workspace into the docs store with its live reload, as the app root does. */
export async function openForBurst(workspacePath: string) {
  workspace = workspacePath;
  await shell.loadWorkspaceDocs(workspacePath, () => workspace === workspacePath);
  updates = 0;
  reports.count = 0;
  reports.paths = 0;
  return { docs: docsStore.getState().docs.length };
}

/** How far a burst has got: store updates and watcher reports since `openForBurst`, documents holding `marker`. */
export function burstState(marker: string) {
  const changed = docsStore.getState().docs.filter((doc) => doc.raw.includes(marker)).length;
  return { updates, reports: reports.count, reportedPaths: reports.paths, changed, at: now() };
}
