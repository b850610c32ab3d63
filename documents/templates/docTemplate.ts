// The document template record and the five templates every installation ships with.

// A type alias, so the record also fits the templates service's open-ended row type.
export type DocTemplate = {
  id: string;
  name: string;
  /** One-line summary shown on the card. */
  description: string;
  /** Icon name. */
  icon: string;
  /** The default file name of a document made from the template. */
  filename: string;
  /** The whole document text, frontmatter included, written unchanged: nothing is filled in. */
  body: string;
  /** Groups the template under a heading in the picker. */
  category?: string;
  builtin: boolean;
};

const lines = (...rows: string[]) => `${rows.join("\n")}\n`;

/** The built-in templates in the order the picker lists them; their ids never change. */
export const BUILTIN_DOC_TEMPLATES: readonly DocTemplate[] = Object.freeze([
  {
    id: "claude",
    name: "CLAUDE.md",
    description: "Always-on agent guide for the project.",
    icon: "file-text",
    filename: "CLAUDE.md",
    builtin: true,
    body: lines(
      "---",
      "title: Project guide",
      "type: rules",
      "status: active",
      "tags: [always-on, agent]",
      "---",
      "",
      "# Project — agent guide",
      "",
      "Read this first on every task.",
      "",
      "## Ground rules",
      "",
      "- Keep changes small and reviewable.",
      "- Follow the active plan when one exists.",
      "",
      "## When you finish",
      "",
      "Summarise what changed in one paragraph, then stop.",
    ),
  },
  {
    id: "plan",
    name: "Plan",
    description: "A milestone-oriented implementation plan.",
    icon: "list",
    filename: "plan-new.md",
    builtin: true,
    body: lines(
      "---",
      "title: Plan — new",
      "type: plans",
      "status: draft",
      "tags: []",
      "---",
      "",
      "# Plan — <name>",
      "",
      "## Context",
      "",
      "Why this work, and the intended outcome.",
      "",
      "## Steps",
      "",
      "1. …",
      "2. …",
      "",
      "## Verification",
      "",
      "How we'll know it works.",
    ),
  },
  {
    id: "constraints",
    name: "Constraints",
    description: "Hard limits and non-goals.",
    icon: "book",
    filename: "constraints.md",
    builtin: true,
    body: lines(
      "---",
      "title: Constraints & non-goals",
      "type: rules",
      "status: active",
      "tags: [binding]",
      "---",
      "",
      "# Constraints & non-goals",
      "",
      "## Must",
      "",
      "- …",
      "",
      "## Must not",
      "",
      "- …",
      "",
      "## Out of scope",
      "",
      "- …",
    ),
  },
  {
    id: "adr",
    name: "Decision (ADR)",
    description: "An architecture decision record.",
    icon: "git-branch",
    filename: "adr-001-title.md",
    builtin: true,
    body: lines(
      "---",
      "title: ADR 001 — title",
      "type: adr",
      "status: active",
      "tags: []",
      "---",
      "",
      "# ADR 001 — <title>",
      "",
      "## Context",
      "",
      "## Decision",
      "",
      "## Consequences",
    ),
  },
  {
    id: "note",
    name: "Blank note",
    description: "An empty markdown note.",
    icon: "file-text",
    filename: "note.md",
    builtin: true,
    body: lines("---", "title: Note", "type: notes", "status: draft", "---", "", "# Note", ""),
  },
].map((t) => Object.freeze(t)));

/** What the templates service lists ahead of the user's templates; fresh copies each call. */
export function docTemplateBuiltins(): DocTemplate[] {
  return BUILTIN_DOC_TEMPLATES.map((t) => ({ ...t }));
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

/**
 * A stored or listed row as a template. The templates file is hand-editable, so a row without an
 * id or name is dropped rather than shown as a card that every action would fail on.
 */
export function asDocTemplate(row: Record<string, unknown>): DocTemplate | null {
  const id = text(row.id);
  const name = text(row.name);
  if (id === "" || name === "") return null;
  const category = text(row.category).trim();
  return {
    id,
    name,
    description: text(row.description),
    icon: text(row.icon) || "file-text",
    filename: text(row.filename),
    body: text(row.body),
    ...(category !== "" ? { category } : {}),
    builtin: row.builtin === true,
  };
}

export function asDocTemplates(rows: readonly Record<string, unknown>[]): DocTemplate[] {
  return rows.flatMap((row) => {
    const t = typeof row === "object" && row !== null ? asDocTemplate(row) : null;
    return t ? [t] : [];
  });
}
