import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { build, type Rollup } from "vite";
import { afterAll, describe, expect, it } from "vitest";
import ranks from "gpt-tokenizer/bpeRanks/o200k_base";
import { tokenRanks } from "./tokenRanks";

const dir = mkdtempSync(path.join(tmpdir(), "vantrel-ranks-"));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

/** Builds a page script that loads the ranks, as the app's build does. */
async function buildLoader(): Promise<Rollup.OutputBundle[string][]> {
  const entry = path.join(dir, "entry.ts");
  writeFileSync(entry, 'import loadRanks from "virtual:token-ranks";\nexport const load = loadRanks;\n');
  const out = (await build({
    configFile: false,
    root: dir,
    logLevel: "silent",
    plugins: [tokenRanks()],
    build: { write: false, lib: { entry, formats: ["es"], fileName: "entry" } },
  })) as Rollup.RollupOutput | Rollup.RollupOutput[];
  return (Array.isArray(out) ? out : [out]).flatMap((o) => o.output);
}

describe("tokenRanks", () => {
  it("builds the ranks into a JSON file that reads back as the library's table, which the script fetches", async () => {
    const output = await buildLoader();
    const assets = output.filter((o): o is Rollup.OutputAsset => o.type === "asset" && o.fileName.endsWith(".json"));
    expect(assets).toHaveLength(1);
    // Every rank in its place, the byte lists of pieces that are no text among them.
    const table = JSON.parse(String(assets[0].source)) as unknown[];
    expect(table).toEqual(ranks);
    expect(table.some((piece) => Array.isArray(piece))).toBe(true);
    const script = output.filter((o): o is Rollup.OutputChunk => o.type === "chunk").map((c) => c.code).join("\n");
    expect(script).toContain(path.basename(assets[0].fileName));
    expect(script).not.toContain('"!"');
  });

  it("serves the library's module where nothing is built", async () => {
    const { default: loadRanks } = await import("virtual:token-ranks");
    expect(await loadRanks()).toBe(ranks);
  });
});
