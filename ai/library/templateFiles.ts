// The markdown form of a prompt template: what export writes and import reads back.
import { parseFrontmatter, type FrontmatterValue } from "../../documents";
import { PROMPT_KINDS, type PromptTemplate, type TemplateVariable } from "./types";
import { promptVariables } from "./variables";

const NEEDS_QUOTES_FIRST = new Set("[]{}\"'#&*!|>%@`-");
const EDGE_SPACE = /^\s|\s$/u;
const COLON_SPACE = /:\s/u;
const KEYWORD = /^(true|false|null|~)$/i;
const NUMBER = /^-?[0-9]+(\.[0-9]+)?$/;

/** The value as written: between double quotes (inner double quotes turned single) when plain text would read differently. */
export function quoteFrontmatterValue(value: string): string {
  const quoted =
    value === "" ||
    EDGE_SPACE.test(value) ||
    NEEDS_QUOTES_FIRST.has(value[0]) ||
    COLON_SPACE.test(value) ||
    /[\n\r]/.test(value) ||
    KEYWORD.test(value) ||
    NUMBER.test(value);
  return quoted ? `"${value.replaceAll('"', "'")}"` : value;
}

export function formatVariableLine(v: TemplateVariable): string {
  const label = v.label === "" ? v.name : v.label;
  return v.default ? `${v.name} | ${label} | ${v.default}` : `${v.name} | ${label}`;
}

/** A "name | label | default" line; null when the name part is empty. */
export function parseVariableLine(line: string): TemplateVariable | null {
  const [name = "", label = "", fallback = ""] = line.split("|").map((part) => part.trim());
  if (name === "") return null;
  const variable: TemplateVariable = { name, label: label === "" ? name : label };
  if (fallback !== "") variable.default = fallback;
  return variable;
}

export function writePromptTemplate(t: PromptTemplate): string {
  const lines = ["---", `name: ${quoteFrontmatterValue(t.name)}`];
  if (t.description !== "") lines.push(`description: ${quoteFrontmatterValue(t.description)}`);
  lines.push(`kind: ${t.kind}`);
  if (t.category) lines.push(`category: ${quoteFrontmatterValue(t.category)}`);
  if (t.variables.length > 0) {
    lines.push("variables:");
    for (const v of t.variables) lines.push(`  - ${formatVariableLine(v)}`);
  }
  lines.push("---", "", t.body.trim(), "");
  return lines.join("\n");
}

function textForm(value: FrontmatterValue | undefined): string {
  if (value === undefined || value === null) return "";
  if (Array.isArray(value)) return value.map((item) => String(item)).join(",");
  return String(value);
}

/** Reads a template file as a new user template with the given id. */
export function readPromptTemplate(text: string, options: { id: string; fallbackName: string }): PromptTemplate {
  const { data, body } = parseFrontmatter(text);
  const name = textForm(data.name).trim();
  const kindText = textForm(data.kind).trim();
  const category = textForm(data.category).trim();
  const listed = data.variables;
  const variables: TemplateVariable[] =
    Array.isArray(listed) && listed.length > 0
      ? listed.map((item) => parseVariableLine(String(item))).filter((v): v is TemplateVariable => v !== null)
      : promptVariables(body).map((n) => ({ name: n, label: n }));
  const template: PromptTemplate = {
    id: options.id,
    name: name === "" ? options.fallbackName : name,
    description: textForm(data.description).trim(),
    kind: (PROMPT_KINDS as readonly string[]).includes(kindText) ? kindText : "custom",
    body: body.trim(),
    variables,
    builtin: false,
  };
  if (category !== "") template.category = category;
  return template;
}

/** A file name from a template name: lower-case a-z and digits, other runs as "-", at most 60 characters. */
export function promptFileName(name: string): string {
  const slug = name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 60);
  return `${slug === "" ? "prompt" : slug}.md`;
}

/** A name not yet in `used` (adding "-2", "-3", … before ".md"); the name returned is added to `used`. */
export function uniqueFileName(name: string, used: Set<string>): string {
  let candidate = name;
  const stem = name.replace(/\.md$/, "");
  for (let n = 2; used.has(candidate); n++) candidate = `${stem}-${n}.md`;
  used.add(candidate);
  return candidate;
}
