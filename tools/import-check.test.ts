import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
// @ts-expect-error: a plain Node script without type declarations
import { checkImports, report } from "./import-check.mjs";

type Violation = { file: string; rules: string[] };

// The files every case may import.
const TARGETS = [
  "ui/styles/theme.ts",
  "ui/shell/paths.ts",
  "ui/shell/icons/index.ts",
  "ui/shell/icons/Icon.tsx",
  "ui/stores/index.ts",
  "ui/stores/files/jsonFile.ts",
  "ui/frame/Toast.tsx",
  "ui/frame/nav/index.ts",
  "ui/frame/nav/keys.ts",
  "ui/app/services.tsx",
  "ui/app/appWiring.ts",
  "documents/index.ts",
  "documents/model/paths.ts",
  "ai/index.ts",
  "planning/index.ts",
  "planning/rules/paths.ts",
  "overviews/index.ts",
  "designs/index.ts",
  "dc-runtime/index.ts",
];

// Importing file, what it imports, the rules it breaks (none: allowed).
const CASES: [string, string, string[]][] = [
  ["ui/shell/a.ts", "../styles/theme", []],
  ["ui/stores/a.ts", "../shell/paths", []],
  ["ui/stores/b.ts", "../shell/icons", []],
  ["documents/a.ts", "../ui/shell/icons/Icon", ["internals"]],
  ["documents/b.ts", "../ui/stores/files/jsonFile", ["internals"]],
  ["documents/c.ts", "../planning", ["order"]],
  ["documents/d.ts", "../ui/app/services", ["order", "internals"]],
  ["ai/a.ts", "../documents", []],
  ["ai/b.ts", "../documents/model/paths", ["internals"]],
  ["ai/c.ts", "../overviews", ["order"]],
  ["planning/a.ts", "../ai", []],
  ["planning/b.ts", "../ui/app/appWiring", ["order", "internals", "wiring"]],
  ["overviews/a.ts", "../planning/rules/paths", ["internals"]],
  ["designs/a.ts", "../overviews", []],
  ["designs/b.ts", "../dc-runtime", []],
  ["dc-runtime/src/a.ts", "../../documents", ["order"]],
  ["ui/styles/a.ts", "../shell/paths", ["order"]],
  ["ui/shell/b.ts", "../stores", ["order"]],
  ["ui/stores/c.ts", "../../ai", ["order"]],
  ["ui/stores/d.ts", "../frame/nav", ["order"]],
  ["ui/frame/a.ts", "../stores", []],
  ["ui/frame/b.ts", "../shell/icons", []],
  ["ui/frame/c.ts", "../../documents", ["order"]],
  ["ui/frame/d.ts", "../app/services", ["order", "internals"]],
  ["documents/k.ts", "../ui/frame/nav", []],
  ["documents/l.ts", "../ui/frame/Toast", []],
  ["documents/m.ts", "../ui/frame/nav/keys", ["internals"]],
  ["ui/app/a.ts", "../../designs", []],
  ["ui/app/b.ts", "./appWiring", []],
  ["ui/app/c.ts", "../../planning/rules/paths", ["internals"]],
  // Every form that names a module counts, a type-only one included.
  ["documents/e.ts", "type:../planning", ["order"]],
  ["documents/f.ts", "export:../planning", ["order"]],
  ["documents/g.ts", "dynamic:../planning", ["order"]],
  ["documents/h.ts", "typeof:../planning", ["order"]],
  ["documents/i.tsx", "../planning/rules/paths?raw", ["order", "internals"]],
];

function importLine(spec: string): string {
  const [form, target] = spec.includes(":") && !spec.startsWith(".") ? spec.split(/:(.*)/) : ["import", spec];
  if (form === "type") return `import type { X } from "${target}";`;
  if (form === "export") return `export { x } from "${target}";`;
  if (form === "dynamic") return `export const load = () => import("${target}");`;
  if (form === "typeof") return `export type M = typeof import("${target}");`;
  return `import { x } from "${target}";`;
}

let root = "";
let byFile = new Map<string, Violation>();
let result: { edges: Map<string, number>; violations: Violation[] };

function write(relpath: string, text: string) {
  mkdirSync(path.dirname(path.join(root, relpath)), { recursive: true });
  writeFileSync(path.join(root, relpath), text);
}

beforeAll(() => {
  root = mkdtempSync(path.join(tmpdir(), "import-check-"));
  for (const target of TARGETS) write(target, "export const x = 1;\n");
  for (const [file, spec] of CASES) write(file, importLine(spec) + "\n");
  // Not production files: they may import anything.
  write("documents/a.test.ts", 'import { x } from "../ui/app/appWiring";\n');
  write("planning/testing/fakes.ts", 'import { x } from "../../ui/app/appWiring";\n');
  write("overviews/notes/testing.ts", 'import { x } from "../../../designs";\n');
  write("ai/fixtures/sample.ts", 'import { x } from "../../overviews";\n');
  write("documents/sync/fixtures.ts", 'import { x } from "../../planning";\n');
  // Text that only looks like an import.
  write("documents/j.tsx", 'export const T = () => <p>import("../planning")</p>;\n// import "../ai";\n');
  result = checkImports(root);
  byFile = new Map(result.violations.map((v: Violation) => [v.file, v]));
});

afterAll(() => rmSync(root, { recursive: true, force: true }));

describe("import check rules", () => {
  it.each(CASES)("%s importing %j breaks %j", (file, _spec, rules) => {
    expect(byFile.get(file)?.rules ?? []).toEqual(rules);
  });

  it("leaves tests, testing helpers, fixtures and import-like text alone", () => {
    const judged = result.violations.map((v) => v.file);
    expect(judged.filter((f) => /test|testing|fixtures|\/j\.tsx$/.test(f))).toEqual([]);
  });

  it("counts edges between folders and ends on the summary line", () => {
    expect(result.edges.get("documents -> planning")).toBe(6);
    expect(result.edges.has("ui/app -> ui/app")).toBe(false);
    const lines = report(result, { graph: true });
    const refused = CASES.filter(([, , rules]) => rules.length).length;
    expect(lines[lines.length - 1]).toMatch(new RegExp(`^import check: ${refused} violations`));
    expect(lines).toContain("  documents -> planning: 6 *");
    expect(lines).toContain("  ai -> documents: 2");
  });
});
