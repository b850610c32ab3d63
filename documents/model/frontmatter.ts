// The small YAML-like dialect at the top of a document. Every reader and every
// key change in the app goes through these functions, so they are the only rules.
import { dominantLineBreak } from "./lineEnds";

export type FrontmatterScalar = string | number | boolean | null;
export type FrontmatterValue = FrontmatterScalar | FrontmatterScalar[];

export interface ParsedFrontmatter {
  data: Record<string, FrontmatterValue>;
  body: string;
  hasFrontmatter: boolean;
}

/** Where the block sits in a text: its content and where the body starts. */
interface BlockBounds {
  content: string;
  bodyStart: number;
}

const KEY_LINE = /^([A-Za-z0-9_-]+):\s*(.*)$/;
const LIST_ITEM = /^\s*-\s+(.*)$/;
const KEY_FORM = /^[A-Za-z0-9_-]+$/;
const NUMBER_FORM = /^-?\d+(\.\d+)?$/;

function findBlock(text: string): BlockBounds | null {
  let contentStart: number;
  if (text.startsWith("---\n")) contentStart = 4;
  else if (text.startsWith("---\r\n")) contentStart = 5;
  else return null;
  // The content must end with its own line break, so the search starts after the
  // opening line: "---\n---\n" is body, not an empty block.
  const close = text.indexOf("\n---", contentStart);
  if (close < 0) return null;
  let bodyStart = close + 4;
  if (text[bodyStart] === "\r") bodyStart += 1;
  if (text[bodyStart] === "\n") bodyStart += 1;
  return { content: text.slice(contentStart, close), bodyStart };
}

function contentLines(content: string): string[] {
  if (content === "") return [];
  return content.split("\n").map((line) => (line.endsWith("\r") ? line.slice(0, -1) : line));
}

/** One value as the dialect reads it; quotes come off without escape handling. */
export function parseScalar(raw: string): FrontmatterScalar {
  const value = raw.trim();
  if (value === "") return "";
  const first = value[0];
  if ((first === '"' || first === "'") && value.endsWith(first)) return value.slice(1, -1);
  if (value === "true") return true;
  if (value === "false") return false;
  if (value === "null" || value === "~") return null;
  if (NUMBER_FORM.test(value)) return Number(value);
  return value;
}

/** "[a, b]" form. Commas split with no regard for quotes, by design of the dialect. */
export function parseInlineList(raw: string): FrontmatterScalar[] {
  let rest = raw.trim();
  if (rest.startsWith("[")) rest = rest.slice(1);
  if (rest.endsWith("]")) rest = rest.slice(0, -1);
  rest = rest.trim();
  if (rest === "") return [];
  return rest.split(",").map(parseScalar);
}

interface ReadBlock {
  data: Record<string, FrontmatterValue>;
  /** The raw (untrimmed) text after the colon of each key's winning line. */
  rawValues: Record<string, string>;
}

function readLines(lines: string[]): ReadBlock {
  // Null-prototype maps: a key such as __proto__ or constructor is just a key.
  const data: Record<string, FrontmatterValue> = Object.create(null);
  const rawValues: Record<string, string> = Object.create(null);
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    const trimmed = line.trim();
    if (trimmed === "" || trimmed.startsWith("#")) continue;
    const match = KEY_LINE.exec(line);
    if (!match) continue;
    const [, key, rawValue] = match;
    rawValues[key] = rawValue;
    if (rawValue === "") {
      const items: FrontmatterScalar[] = [];
      let item: RegExpExecArray | null;
      while (i + 1 < lines.length && (item = LIST_ITEM.exec(lines[i + 1]))) {
        items.push(parseScalar(item[1]));
        i += 1;
      }
      data[key] = items.length > 0 ? items : "";
    } else if (rawValue.startsWith("[")) {
      data[key] = parseInlineList(rawValue);
    } else {
      data[key] = parseScalar(rawValue);
    }
  }
  return { data, rawValues };
}

/** Also hands back each key's raw value text, for callers that must keep a number as written. */
export function readFrontmatter(text: string): ParsedFrontmatter & { rawValues: Record<string, string> } {
  const block = findBlock(text);
  if (!block) return { data: Object.create(null), rawValues: Object.create(null), body: text, hasFrontmatter: false };
  const { data, rawValues } = readLines(contentLines(block.content));
  return { data, rawValues, body: text.slice(block.bodyStart), hasFrontmatter: true };
}

export function parseFrontmatter(text: string): ParsedFrontmatter {
  const { data, body, hasFrontmatter } = readFrontmatter(text);
  return { data, body, hasFrontmatter };
}

function valueText(value: string | boolean | number): string {
  const text = typeof value === "string" ? value : String(value);
  // A line break in a value would end the line and let the rest pose as new keys
  // or close the block early; it becomes a plain space instead.
  return text.replace(/[\r\n\u2028\u2029]+/g, " ");
}

function checkKey(key: string): void {
  if (!KEY_FORM.test(key)) throw new Error(`Invalid frontmatter key: ${JSON.stringify(key)}`);
}

/** Leading white space of a content line that holds `key`, or null when it does not. */
function keyIndent(line: string, key: string): string | null {
  const indent = /^\s*/.exec(line)?.[0] ?? "";
  return line.startsWith(key + ":", indent.length) ? indent : null;
}

// A changed key keeps the file's line breaks: a block opened with CR LF is rebuilt with CR LF.
function rebuild(text: string, block: BlockBounds, lines: string[]): string {
  const nl = text.startsWith("---\r\n") ? "\r\n" : "\n";
  return "---" + nl + lines.join(nl) + nl + "---" + nl + text.slice(block.bodyStart);
}

/**
 * Sets `key` on every line that holds it (or appends one line), written unquoted.
 * Texts are joined literally; a value's line breaks become spaces.
 */
export function setFrontmatterKey(text: string, key: string, value: string | boolean | number): string {
  checkKey(key);
  const written = valueText(value);
  const block = findBlock(text);
  if (!block) {
    const nl = dominantLineBreak(text);
    return "---" + nl + key + ": " + written + nl + "---" + nl + nl + text;
  }
  let matched = false;
  const lines = contentLines(block.content).map((line) => {
    const indent = keyIndent(line, key);
    if (indent === null) return line;
    matched = true;
    return indent + key + ": " + written;
  });
  if (!matched) lines.push(key + ": " + written);
  return rebuild(text, block, lines);
}

/** Drops every line that holds `key`; list items that followed it stay. */
export function removeFrontmatterKey(text: string, key: string): string {
  checkKey(key);
  const block = findBlock(text);
  if (!block) return text;
  const lines = contentLines(block.content).filter((line) => keyIndent(line, key) === null);
  return rebuild(text, block, lines);
}
