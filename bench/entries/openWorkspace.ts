// Opening a workspace in the page: the docs service's own listing of the folder (built by the
// app's wiring over the real shell adapters, as the window's own is), and the time from
// choosing a recent on the launcher to an interactive shell that lists every document.
import { createAppWiring } from "../../ui/app/appWiring";
import { buildServices } from "../../ui/app/bootstrap";
import { invoke } from "../../ui/shell/transport";
import { settingsStorage } from "../../ui/stores";

const wiring = createAppWiring();
wiring.createStores({ settingsStorage, invoke: (name, args) => invoke(name, args) });
const services = buildServices({ wiring });

/** Milliseconds of each of `runs` listings, and the count of the last. */
export async function listMs(workspacePath: string, runs: number) {
  const times: number[] = [];
  let count = 0;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    count = (await services.docs.listDocs(workspacePath)).length;
    times.push(performance.now() - start);
  }
  return { times, count };
}

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/**
 * Clicks the launcher's card of the path, goes to the Documents tool as soon as the shell is
 * there (a window starts on Home), and waits until the library's Documents head counts
 * `expected` documents.
 */
export async function openMs(workspacePath: string, expected: number) {
  const card = [...document.querySelectorAll<HTMLElement>(".proj-card")].find((c) => c.title === workspacePath);
  if (!card) throw new Error(`no launcher card for ${workspacePath}`);
  const want = String(expected);
  const start = performance.now();
  card.click();
  let onDocs = false;
  for (;;) {
    await frame();
    if (!onDocs) {
      const build = document.querySelector<HTMLElement>('.app-rail [aria-label="Build"]');
      if (build) {
        build.click();
        onDocs = true;
      }
      continue;
    }
    // The library's Documents head counts the listed documents.
    const head = [...document.querySelectorAll(".library .lib-head")].find((h) => h.textContent?.includes("Documents"));
    if (head?.querySelector(".count")?.textContent === want) break;
    if (performance.now() - start > 120_000) throw new Error("the shell did not list the documents");
  }
  await frame();
  return performance.now() - start;
}
