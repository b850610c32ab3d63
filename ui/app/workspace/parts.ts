// The subsystems' parts that the workspace window's own pages draw: loaded once, beside those
// pages' chunks, so opening a page waits for no second round and shows no extra fallback.
import type { Contribution } from "../../shell/contributions";
import { aiContribution } from "../../../ai";
import { designsContribution } from "../../../designs";
import { documentsContribution } from "../../../documents";
import { planningContribution } from "../../../planning";

type PartsOf<C extends Required<Pick<Contribution, "parts">>> = Awaited<ReturnType<C["parts"]>>;

export type ShellParts = PartsOf<typeof documentsContribution> &
  PartsOf<typeof aiContribution> &
  PartsOf<typeof planningContribution> &
  PartsOf<typeof designsContribution>;

const contributions: readonly Contribution[] = [documentsContribution, aiContribution, planningContribution, designsContribution];

let loaded: ShellParts | null = null;
let loading: Promise<ShellParts> | null = null;

/** Loads every subsystem's parts once; a failed load is tried again on the next call. */
export function loadShellParts(): Promise<ShellParts> {
  if (loaded) return Promise.resolve(loaded);
  loading ??= Promise.all(contributions.map((c) => (c.parts ? c.parts() : Promise.resolve({}))))
    .then((all) => {
      loaded = Object.assign({}, ...all) as ShellParts;
      return loaded;
    })
    .catch((error: unknown) => {
      loading = null;
      throw error;
    });
  return loading;
}

/** The loaded parts; only pages whose loader awaited `loadShellParts` call it. */
export function shellParts(): ShellParts {
  if (!loaded) throw new Error("The workspace parts are not loaded yet.");
  return loaded;
}

/** A page's module loaded together with the parts it draws. */
export function withShellParts<M>(load: () => Promise<M>): Promise<M> {
  return Promise.all([load(), loadShellParts()]).then(([m]) => m);
}
