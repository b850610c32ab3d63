// Builds the design component runtime into one self-contained script text,
// dc-runtime/dist/dc-runtime.js, that the preview host places inline in a page.
// Run from the repository root: `node dc-runtime/build.mjs`. Exits non-zero on any failure.
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const HERE = dirname(fileURLToPath(import.meta.url));
const ROOT = resolve(HERE, "..");
const ENTRY = join(HERE, "src", "index.ts");
const OUT = join(HERE, "dist", "dc-runtime.js");

/** Words the preview host looks for to tell a page that already carries the runtime. */
export const REQUIRED_WORDS = ["hideRawTemplate", "loadReactUmd", "__dcBoot"];

/**
 * The CDN fallbacks, pinned to the npm files they must equal byte for byte. The digest is
 * taken only when the installed package has exactly the version the address names.
 */
export const PINNED = [
  { define: "__DC_REACT_SRI__", pkg: "react", version: "18.3.1", file: "umd/react.production.min.js" },
  { define: "__DC_REACT_DOM_SRI__", pkg: "react-dom", version: "18.3.1", file: "umd/react-dom.production.min.js" },
  { define: "__DC_BABEL_SRI__", pkg: "@babel/standalone", version: "7.26.4", file: "babel.min.js" },
];

/** Problems of a built text; empty when it may ship. */
export function checkRuntimeText(text) {
  const problems = [];
  for (const word of REQUIRED_WORDS) {
    if (!new RegExp(`\\b${word.replace(/\$/g, "\\$")}\\b`).test(text)) problems.push(`missing the word ${word}`);
  }
  // An inline script element would end at this sequence, whatever its letter case.
  if (/<\/script/i.test(text)) problems.push('contains "</script", so it cannot stand inline in a script element');
  if (!/^\s*(?:\/\/[^\n]*\n\s*|\/\*[\s\S]*?\*\/\s*)*(?:"use strict"|'use strict')/.test(text)) {
    problems.push("does not begin in strict mode");
  }
  return problems;
}

/** "sha384-…" of a package file, or null when the package lacks it or has another version. */
export function pinnedDigest({ pkg, version, file }, nodeModules = join(ROOT, "node_modules")) {
  const dir = join(nodeModules, pkg);
  const manifest = join(dir, "package.json");
  const path = join(dir, file);
  if (!existsSync(manifest) || !existsSync(path)) return null;
  if (JSON.parse(readFileSync(manifest, "utf8")).version !== version) return null;
  return `sha384-${createHash("sha384").update(readFileSync(path)).digest("base64")}`;
}

/** Refuses every bare package import: React comes from the page, never from the bundle. */
const noPackages = {
  name: "dc-runtime-no-packages",
  resolveId(id, importer) {
    if (importer && !id.startsWith(".") && !id.startsWith("/") && !id.startsWith("\0")) {
      throw new Error(`dc-runtime must not bundle packages, but ${importer} imports "${id}"`);
    }
    return null;
  },
};

async function bundle(define) {
  const { rolldown } = await import("rolldown");
  const build = await rolldown({
    input: ENTRY,
    cwd: ROOT,
    platform: "browser",
    plugins: [noPackages],
    transform: { define, target: "es2022" },
    treeshake: true,
  });
  try {
    const { output } = await build.generate({ format: "iife", strict: true, minify: false, sourcemap: false });
    const chunks = output.filter((o) => o.type === "chunk");
    if (chunks.length !== 1) throw new Error(`expected one chunk, got ${chunks.length}`);
    return chunks[0].code;
  } finally {
    await build.close();
  }
}

/** Bundles the runtime with its digests built in; throws when the text fails its checks. */
export async function buildRuntimeText({ log = console.warn } = {}) {
  const define = {};
  for (const pin of PINNED) {
    const digest = pinnedDigest(pin);
    define[pin.define] = digest ? JSON.stringify(digest) : "undefined";
    // Expected where the package is not installed: the runtime then keeps to the page's own copy.
    if (!digest) log(`dc-runtime: ${pin.pkg} ${pin.version} is not installed, so previews use only a copy their page brings itself (expected, not an error)`);
  }
  const text = await bundle(define);
  const problems = checkRuntimeText(text);
  if (problems.length) throw new Error(`the built runtime ${problems.join("; ")}`);
  return text;
}

async function main() {
  const text = await buildRuntimeText();
  mkdirSync(dirname(OUT), { recursive: true });
  const tmp = `${OUT}.tmp`;
  writeFileSync(tmp, text);
  renameSync(tmp, OUT);
  console.log(`dc-runtime: wrote ${OUT} (${text.length} bytes)`);
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  main().catch((err) => {
    console.error(`dc-runtime build failed: ${err instanceof Error ? err.message : String(err)}`);
    process.exit(1);
  });
}
