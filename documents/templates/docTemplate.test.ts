import { describe, expect, it } from "vitest";
import { parseFrontmatter } from "../model/frontmatter";
import { asDocTemplates, BUILTIN_DOC_TEMPLATES, docTemplateBuiltins, type DocTemplate } from "./docTemplate";
import { pickerListing } from "./pickerModel";

const byId = (id: string) => BUILTIN_DOC_TEMPLATES.find((t) => t.id === id)!;

describe("built-in document templates", () => {
  it("lists the five in order with their fixed ids and file names", () => {
    expect(BUILTIN_DOC_TEMPLATES.map((t) => [t.id, t.name, t.icon, t.filename])).toEqual([
      ["claude", "CLAUDE.md", "file-text", "CLAUDE.md"],
      ["plan", "Plan", "list", "plan-new.md"],
      ["constraints", "Constraints", "book", "constraints.md"],
      ["adr", "Decision (ADR)", "git-branch", "adr-001-title.md"],
      ["note", "Blank note", "file-text", "note.md"],
    ]);
    expect(BUILTIN_DOC_TEMPLATES.every((t) => t.builtin && t.body.endsWith("\n") && !t.body.endsWith("\n\n\n"))).toBe(true);
  });

  it.each([
    ["claude", "rules", "# Project — agent guide", "Summarise what changed in one paragraph, then stop.\n"],
    ["plan", "plans", "# Plan — <name>", "How we'll know it works.\n"],
    ["constraints", "rules", "# Constraints & non-goals", "## Out of scope\n\n- …\n"],
    ["adr", "adr", "# ADR 001 — <title>", "## Decision\n\n## Consequences\n"],
    ["note", "notes", "# Note", "# Note\n\n"],
  ])("%s has frontmatter type %s, keeps its literal heading and its ending", (id, type, heading, ending) => {
    const { body } = byId(id);
    expect(parseFrontmatter(body).data.type).toBe(type);
    expect(body.split("\n")).toContain(heading);
    expect(body.endsWith(ending)).toBe(true);
  });

  it("hands out copies, so a caller cannot change the shipped records", () => {
    const first = docTemplateBuiltins();
    first[0].name = "changed";
    expect(docTemplateBuiltins()[0].name).toBe("CLAUDE.md");
  });
});

describe("stored rows as templates", () => {
  it("drops rows without an id or name and fills the optional fields", () => {
    const rows = [{ id: "u1", name: "Mine", body: "x", category: "  " }, { name: "no id" }, { id: "u2" }] as Record<string, unknown>[];
    expect(asDocTemplates(rows)).toEqual([
      { id: "u1", name: "Mine", description: "", icon: "file-text", filename: "", body: "x", builtin: false },
    ]);
  });
});

describe("picker listing", () => {
  const t = (id: string, extra: Partial<DocTemplate> = {}): DocTemplate => ({
    id,
    name: id,
    description: "",
    icon: "file-text",
    filename: "x.md",
    body: "b",
    builtin: false,
    ...extra,
  });
  const list = [
    t("Alpha", { description: "Release checklist" }),
    t("Beta", { category: "Specs" }),
    t("Gamma", { category: "Ops" }),
    t("Delta", { category: "Specs", description: "API contract" }),
  ];

  it.each([
    ["", ["Alpha"], [["Specs", ["Beta", "Delta"]], ["Ops", ["Gamma"]]]],
    ["  CHECKLIST ", ["Alpha"], []],
    ["api", [], [["Specs", ["Delta"]]]],
    ["zzz", [], []],
  ])("search %j", (search, cards, groups) => {
    const listing = pickerListing(list, search);
    expect(listing.cards.map((c) => c.id)).toEqual(cards);
    expect(listing.groups.map((g) => [g.category, g.templates.map((x) => x.id)])).toEqual(groups);
    expect(listing.count).toBe(cards.length + groups.reduce((n, [, ids]) => n + ids.length, 0));
  });
});
