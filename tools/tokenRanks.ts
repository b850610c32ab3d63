// The token encoder's table of ranks, as the build hands it to the page. Loaded as a script
// module, the table's 200,000 pieces are parsed and compiled as one literal, which takes tens of
// megabytes of the page's memory at its peak, and the module itself is never let go: its
// pieces and its compiled code stay after the encoder built from them is released. Read as a
// JSON file instead, the table is parsed straight into strings that go with the encoder.
import { resolve } from "node:path";
import type { Plugin } from "vite";

export const TOKEN_RANKS_ID = "virtual:token-ranks";
const RESOLVED_ID = `\0${TOKEN_RANKS_ID}`;
const RANKS_MODULE = "gpt-tokenizer/bpeRanks/o200k_base";
/** What `virtual:token-ranks` is where nothing is built (it reads the library's module). */
export const RANKS_FROM_MODULE = resolve(import.meta.dirname, "../ai/tokens/ranksModule.ts");

/**
 * Serves `virtual:token-ranks`, whose default export loads the ranks: in a build, from a JSON
 * asset the build writes beside the scripts; served (tests, the dev server), from the
 * library's own module.
 */
export function tokenRanks(): Plugin {
  let build = false;
  return {
    name: "token-ranks",
    configResolved(config) {
      build = config.command === "build";
    },
    resolveId: (source) => (source !== TOKEN_RANKS_ID ? null : build ? RESOLVED_ID : RANKS_FROM_MODULE),
    async load(id) {
      if (id !== RESOLVED_ID) return null;
      const { default: ranks } = (await import(RANKS_MODULE)) as { default: unknown };
      const ref = this.emitFile({ type: "asset", name: "o200k_base.json", source: JSON.stringify(ranks) });
      return [
        "export default async () => {",
        `  const response = await fetch(import.meta.ROLLUP_FILE_URL_${ref});`,
        '  if (!response.ok) throw new Error(`The token ranks could not be read (${response.status}).`);',
        "  return response.json();",
        "};",
      ].join("\n");
    },
  };
}
