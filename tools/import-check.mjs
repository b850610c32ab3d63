#!/usr/bin/env node
// The UI's import check: the frame and the subsystem folders form a layered graph, and it says
// where they do not. Production files only; tests, testing helpers and fixtures may reach anywhere.
//
//   node tools/import-check.mjs [--graph] [--quiet] [--root DIR]
//
// Prints every offending import (file:line, what it imports, which rules it breaks), the folder
// graph with `--graph`, and last the line "import check: N violations"; exits 1 when N > 0.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";

/**
 * The folders, lowest first, with the folders each one may import. The frame comes first:
 * ui/styles holds tokens and themes and imports nothing; ui/shell holds the frame's own modules
 * (paths, host calls, adapters, dialogs, icons, pickers, the contribution types); ui/stores
 * creates the stores over them; ui/frame holds the frame's views that read those stores (the
 * navigation rail, the palette, the settings modal, toasts). The subsystems follow in the order of building and may use the whole frame and every
 * earlier subsystem. The design component runtime runs inside the preview frame on its own, so it
 * imports nothing; only the design packs use it. ui/app is the composition root on top: the only
 * folder that may import every other one.
 */
export const LAYERS = [
  { folder: "ui/styles", imports: [] },
  { folder: "ui/shell", imports: ["ui/styles"] },
  { folder: "ui/stores", imports: ["ui/styles", "ui/shell"] },
  { folder: "ui/frame", imports: ["ui/styles", "ui/shell", "ui/stores"] },
  { folder: "documents", imports: ["ui/styles", "ui/shell", "ui/stores", "ui/frame"] },
  { folder: "ai", imports: ["ui/styles", "ui/shell", "ui/stores", "ui/frame", "documents"] },
  { folder: "planning", imports: ["ui/styles", "ui/shell", "ui/stores", "ui/frame", "documents", "ai"] },
  { folder: "overviews", imports: ["ui/styles", "ui/shell", "ui/stores", "ui/frame", "documents", "ai", "planning"] },
  { folder: "dc-runtime", imports: [] },
  {
    folder: "designs",
    imports: ["ui/styles", "ui/shell", "ui/stores", "ui/frame", "documents", "ai", "planning", "overviews", "dc-runtime"],
  },
  {
    folder: "ui/app",
    imports: [
      "ui/styles",
      "ui/shell",
      "ui/stores",
      "ui/frame",
      "documents",
      "ai",
      "planning",
      "overviews",
      "dc-runtime",
      "designs",
    ],
  },
];

/** The composition root's wiring: nobody outside ui/app may import it. */
export const WIRING = ["ui/app/appWiring", "ui/app/runWiring", "ui/app/wiring"];

const SOURCE = /\.(ts|tsx|mts|js|jsx|mjs)$/;
const RESOLVE_SUFFIXES = ["", ".ts", ".tsx", ".mts", ".js", ".jsx", ".mjs", "/index.ts", "/index.tsx", "/index.js"];

/** Tests, testing helpers and fixtures are not production files. */
export function isProductionFile(relpath) {
  if (!SOURCE.test(relpath) || /\.d\.m?ts$/.test(relpath)) return false;
  if (/\.(test|spec)\.[a-z]+$/.test(relpath)) return false;
  const parts = relpath.split("/");
  if (parts.some((p) => p === "testing" || p === "fixtures" || p === "__fixtures__" || p === "__tests__")) return false;
  return !/^(testing|fixtures)\.[a-z]+$/.test(parts[parts.length - 1]);
}

/** The layer folder a root-relative path lies in, or null for a file outside the UI's folders. */
export function folderOf(relpath, layers = LAYERS) {
  let best = null;
  for (const { folder } of layers) {
    if ((relpath === folder || relpath.startsWith(folder + "/")) && (!best || folder.length > best.length)) best = folder;
  }
  return best;
}

/** The frame's folders: libraries of small modules rather than one subsystem behind an index. */
export const FRAME = ["ui/styles", "ui/shell", "ui/stores", "ui/frame"];

/**
 * Whether a file is part of its folder's public surface. A subsystem is reached through its
 * `index.ts` only. A frame folder is a library: each of its own top-level files is a public
 * module (ui/stores' `index.ts`, the window's store instances, is one of them), and a sub-folder
 * of it is reached only through that sub-folder's `index.ts`. Nothing of ui/app is public.
 */
export function isPublic(relpath, folder) {
  if (folder === "ui/app") return false;
  const parts = relpath.slice(folder.length + 1).split("/");
  const isIndex = (name) => /^index\.(ts|tsx)$/.test(name);
  if (!FRAME.includes(folder)) return parts.length === 1 && isIndex(parts[0]);
  return parts.length === 1 || (parts.length === 2 && isIndex(parts[1]));
}

function walk(dir, out) {
  for (const name of readdirSync(dir)) {
    if (name === "node_modules" || name === "dist" || name.startsWith(".")) continue;
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) walk(full, out);
    else out.push(full);
  }
  return out;
}

/** Every module specifier of a file with its line: imports, re-exports, import() and import types. */
export function moduleSpecifiers(fileName, text) {
  const kind = /\.(tsx|jsx)$/.test(fileName) ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const source = ts.createSourceFile(fileName, text, ts.ScriptTarget.Latest, false, kind);
  const found = [];
  const add = (node) => {
    if (node && ts.isStringLiteralLike(node)) {
      found.push({ specifier: node.text, line: source.getLineAndCharacterOfPosition(node.getStart(source)).line + 1 });
    }
  };
  const visit = (node) => {
    if (ts.isImportDeclaration(node) || ts.isExportDeclaration(node)) add(node.moduleSpecifier);
    else if (ts.isImportEqualsDeclaration(node) && ts.isExternalModuleReference(node.moduleReference)) {
      add(node.moduleReference.expression);
    } else if (ts.isCallExpression(node) && node.expression.kind === ts.SyntaxKind.ImportKeyword) add(node.arguments[0]);
    else if (ts.isImportTypeNode(node) && ts.isLiteralTypeNode(node.argument)) add(node.argument.literal);
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

function resolve(fromFile, specifier, root) {
  const bare = specifier.replace(/[?#].*$/, "");
  const base = path.resolve(path.dirname(fromFile), bare);
  for (const suffix of RESOLVE_SUFFIXES) {
    const candidate = base + suffix;
    if (existsSync(candidate) && statSync(candidate).isFile()) return path.relative(root, candidate).split(path.sep).join("/");
  }
  // Not on disk (a generated file): judged by the path it names.
  return path.relative(root, base).split(path.sep).join("/");
}

/**
 * Reads every production file of the layer folders under `root` and judges each import that
 * leaves its folder. Returns the folder graph (edge "from -> to" with its count) and the
 * violations, each with the rules it breaks: "order" (against the layer order), "internals"
 * (into another folder's internals) and "wiring" (the composition root's wiring from outside).
 */
export function checkImports(root, layers = LAYERS) {
  const allowed = new Map(layers.map((l) => [l.folder, new Set(l.imports)]));
  const files = [];
  for (const { folder } of layers) {
    const dir = path.join(root, folder);
    if (existsSync(dir)) walk(dir, files);
  }
  const edges = new Map();
  const violations = [];
  for (const file of files.sort()) {
    const relpath = path.relative(root, file).split(path.sep).join("/");
    const from = folderOf(relpath, layers);
    if (!from || !isProductionFile(relpath)) continue;
    for (const { specifier, line } of moduleSpecifiers(file, readFileSync(file, "utf8"))) {
      if (!specifier.startsWith(".")) continue;
      const target = resolve(file, specifier, root);
      const to = folderOf(target, layers);
      if (!to || to === from) continue;
      const key = `${from} -> ${to}`;
      edges.set(key, (edges.get(key) ?? 0) + 1);
      const rules = [];
      if (!allowed.get(from).has(to)) rules.push("order");
      if (!isPublic(target, to)) rules.push("internals");
      if (from !== "ui/app" && WIRING.some((w) => target === w || target.startsWith(w + "."))) rules.push("wiring");
      if (rules.length) violations.push({ file: relpath, line, specifier, target, from, to, rules });
    }
  }
  return { edges, violations };
}

/** The report as lines of text, the summary line last. */
export function report({ edges, violations }, { graph = false, quiet = false } = {}) {
  const lines = [];
  if (!quiet) {
    for (const v of violations) lines.push(`${v.file}:${v.line}: ${v.specifier} (${v.to}): ${v.rules.join(", ")}`);
  }
  if (graph) {
    const against = new Map();
    for (const v of violations) if (v.rules.includes("order")) against.set(`${v.from} -> ${v.to}`, true);
    if (lines.length) lines.push("");
    lines.push("folder graph (imports that leave their folder; * against the order):");
    for (const [edge, count] of [...edges].sort(([a], [b]) => a.localeCompare(b))) {
      lines.push(`  ${edge}: ${count}${against.has(edge) ? " *" : ""}`);
    }
    const pairs = [...edges.keys()].filter((e) => {
      const [a, b] = e.split(" -> ");
      return a < b && edges.has(`${b} -> ${a}`);
    });
    lines.push(`folder pairs importing each other: ${pairs.length}${pairs.length ? " (" + pairs.join("; ").replaceAll(" -> ", " <-> ") + ")" : ""}`);
  }
  const count = (rule) => violations.filter((v) => v.rules.includes(rule)).length;
  lines.push(
    `import check: ${violations.length} violations (against the order: ${count("order")}, into internals: ${count("internals")}, ui/app wiring: ${count("wiring")})`,
  );
  return lines;
}

function main(argv) {
  const args = argv.slice(2);
  const rootAt = args.indexOf("--root");
  const root = rootAt >= 0 ? path.resolve(args[rootAt + 1]) : path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
  const result = checkImports(root);
  console.log(report(result, { graph: args.includes("--graph"), quiet: args.includes("--quiet") }).join("\n"));
  return result.violations.length ? 1 : 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exitCode = main(process.argv);
}
