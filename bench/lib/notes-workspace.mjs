// A seeded notes folder shaped like a real multilingual documentation workspace, shared by the
// benchmarks and the end-to-end tests: language folders with sub-folders, the same file names in
// many folders, notes from a few hundred bytes to 80 KB, about half of the text in non-Latin
// scripts (CJK without spaces, Cyrillic, Arabic, Thai, Devanagari, Hangul), frontmatter with
// block lists, wikilinks with `#heading` and `|alias`, embeds, code fences and tables.
//
// Same count and seed give the same files byte for byte.
//
//   import { generateNotesWorkspace } from "./lib/notes-workspace.mjs";
//   const ws = generateNotesWorkspace({ root, count: 6000, seed: 1 });
//   // ws.count notes, ws.bytes bytes of text, ws.notes[i] = { path, name, title, headings, bytes },
//   // ws.linked the path of a note that fifty others link to
//
// Or from the command line: node bench/lib/notes-workspace.mjs <folder> [count] [seed]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/** mulberry32: small, fast and good enough to shape text. */
function prng(seed) {
  let a = seed >>> 0 || 1;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => String.fromCodePoint(from + i));
const chars = (s) => Array.from(s);

// How each script makes words and sentences. `join` is what stands between words; `stop` ends a
// sentence; `len` is a word's length in letters.
const SCRIPTS = {
  latin: { letters: chars("abcdefghijklmnoprstuvwyzaeiouaeioueinrst"), join: " ", stop: ".", comma: ",", len: [2, 9] },
  latinx: { letters: chars("abcdeéèfghiíjklmnoóöprstuúüvwyzáàâçñßøåæœăđơư"), join: " ", stop: ".", comma: ",", len: [2, 9] },
  cyrillic: { letters: chars("абвгдежзийклмнопрстуфхцчшщыьэюяаоеиуяіїє"), join: " ", stop: ".", comma: ",", len: [2, 10] },
  arabic: { letters: range(0x0627, 0x064a).filter((c) => c < "\u063b" || c > "\u0640"), join: " ", stop: ".", comma: "،", len: [2, 8] },
  thai: { letters: [...range(0x0e01, 0x0e2e), "ะ", "า", "ำ", "ิ", "ี", "ุ", "ู", "เ", "แ", "่", "้"], join: "", stop: " ", comma: " ", len: [2, 6] },
  devanagari: { letters: [...range(0x0915, 0x0939), "ा", "ि", "ी", "ु", "ू", "े", "ै", "ो", "ं", "्"], join: " ", stop: "।", comma: ",", len: [2, 7] },
  han: { letters: range(0x4e00, 0x5fff), join: "", stop: "。", comma: "，", len: [1, 3] },
  japanese: { letters: [...range(0x3041, 0x3093), ...range(0x30a1, 0x30f3), ...range(0x4e00, 0x5200)], join: "", stop: "。", comma: "、", len: [1, 4] },
  hangul: { letters: range(0xac00, 0xd7a3), join: " ", stop: ".", comma: ",", len: [1, 4] },
};

// Thirty-three language folders, about half of them in non-Latin scripts. `native` share of
// notes carry a file name in their own script; the rest keep the shared English file names.
const LANGUAGES = [
  ["en", "latin"], ["de", "latin"], ["fr", "latinx"], ["es", "latinx"], ["it", "latin"], ["pt-br", "latinx"],
  ["nl", "latin"], ["pl", "latinx"], ["sv", "latinx"], ["tr", "latinx"], ["vi", "latinx"], ["id", "latin"],
  ["da", "latinx"], ["cs", "latinx"], ["hu", "latinx"], ["ro", "latinx"],
  ["zh-cn", "han"], ["zh-tw", "han"], ["ja", "japanese"], ["ko", "hangul"], ["ru", "cyrillic"], ["uk", "cyrillic"],
  ["bg", "cyrillic"], ["sr", "cyrillic"], ["be", "cyrillic"], ["ar", "arabic"], ["fa", "arabic"], ["ur", "arabic"],
  ["th", "thai"], ["hi", "devanagari"], ["mr", "devanagari"], ["ne", "devanagari"], ["yue", "han"],
];

// The shared tree of every language folder: sub-folders and the file names found in each.
const SECTIONS = ["", "getting-started", "editing", "editing/formatting", "plugins", "plugins/core", "plugins/community", "sync", "publish", "reference", "reference/api", "teams", "how-to"];
const NAMES = [
  "index", "overview", "getting-started", "install", "settings", "shortcuts", "faq", "troubleshooting", "links", "embeds",
  "tables", "code-blocks", "callouts", "properties", "tags", "search", "graph", "canvas", "templates", "daily-notes",
  "backlinks", "outline", "history", "sync-setup", "conflicts", "limits", "privacy", "security", "changelog", "glossary",
];
const CODE_LANGS = ["js", "ts", "json", "yaml", "bash", "css", "python"];
const CODE_LINES = [
  "const note = await vault.read(file);",
  "export function slug(text) { return text.toLowerCase().replace(/\\s+/g, \"-\"); }",
  "if (!settings.enabled) return;",
  "for (const link of cache.links ?? []) targets.add(link.link);",
  "  \"theme\": \"dark\",",
  "git commit -m \"notes: sync\"",
  "def render(page):\n    return page.title.strip()",
  ".markdown-preview h1 { font-size: 1.6em; }",
  "let total = 0; for (const n of notes) total += n.size;",
];

/** Sizes from 300 B to 80 KB, median about 5 KB, mean about 7.5 KB: a clamped log-normal. */
function noteSize(rand) {
  const u = Math.max(rand(), 1e-9);
  const v = rand();
  const normal = Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
  return Math.round(Math.min(80_000, Math.max(300, 5000 * Math.exp(0.9 * normal))));
}

function makeLanguage(script, rand) {
  const s = SCRIPTS[script];
  const word = () => {
    const n = s.len[0] + Math.floor(rand() * (s.len[1] - s.len[0] + 1));
    let w = "";
    for (let i = 0; i < n; i++) w += s.letters[Math.floor(rand() * s.letters.length)];
    return w;
  };
  const vocabulary = Array.from({ length: 1500 }, word);
  const pick = () => vocabulary[Math.floor(Math.pow(rand(), 2) * vocabulary.length)];
  const phrase = (min, max) => {
    const n = min + Math.floor(rand() * (max - min + 1));
    const words = [];
    for (let i = 0; i < n; i++) words.push(pick());
    return words.join(s.join);
  };
  const sentence = () => {
    const parts = [phrase(3, 9)];
    if (rand() < 0.5) parts.push(phrase(2, 8));
    return parts.join(s.comma + (s.join || "")) + s.stop;
  };
  return { script, phrase, sentence, join: s.join || "" };
}

const slugOf = (text) => text.replace(/[\s.,،。，、।]+/g, "-").replace(/^-+|-+$/g, "").slice(0, 60);

/**
 * Writes `count` notes under `root` (created if missing) and returns what it wrote.
 * @param {{ root: string, count?: number, seed?: number }} options
 */
export function generateNotesWorkspace({ root, count = 6000, seed = 1 }) {
  const rand = prng(seed);
  const languages = LANGUAGES.map(([code, script]) => ({ code, ...makeLanguage(script, rand) }));
  const latin = languages[0];

  // First pass: where each note lives, its name, title, headings and size, so that links and
  // embeds in the second pass point at notes and headings that exist.
  const notes = [];
  const taken = new Set();
  for (let i = 0; i < count; i++) {
    const lang = languages[i % languages.length];
    const section = SECTIONS[Math.floor(rand() * SECTIONS.length)];
    const title = lang.phrase(1, 4);
    let name = lang.script !== "latin" && lang.script !== "latinx" && rand() < 0.3 ? slugOf(title) : NAMES[Math.floor(rand() * NAMES.length)];
    let path = [lang.code, section, `${name}.md`].filter(Boolean).join("/");
    for (let n = 2; taken.has(path); n++) path = [lang.code, section, `${name}-${n}.md`].filter(Boolean).join("/");
    taken.add(path);
    name = path.slice(path.lastIndexOf("/") + 1, -3);
    const target = noteSize(rand);
    const headings = Array.from({ length: target < 1000 ? 1 : 2 + Math.floor(rand() * 5) }, () => lang.phrase(1, 4));
    notes.push({ path, name, title, lang, headings, target, bytes: 0 });
  }
  const byLang = new Map();
  for (const n of notes) (byLang.get(n.lang.code) ?? byLang.set(n.lang.code, []).get(n.lang.code)).push(n);

  const pickIn = (list) => list[Math.floor(rand() * list.length)];
  const link = (from) => {
    // Mostly links within the language folder, some across it.
    const to = rand() < 0.85 ? pickIn(byLang.get(from.lang.code)) : pickIn(notes);
    const r = rand();
    const target = r < 0.25 ? to.path.slice(0, -3) : to.name;
    const heading = rand() < 0.35 ? `#${pickIn(to.headings)}` : "";
    const alias = rand() < 0.4 ? `|${from.lang.phrase(1, 3)}` : "";
    return `[[${target}${heading}${alias}]]`;
  };
  const embed = (from) => {
    if (rand() < 0.6) return `![[${from.lang.code}-diagram-${1 + Math.floor(rand() * 12)}.png]]`;
    const to = pickIn(byLang.get(from.lang.code));
    return `![[${to.name}#${pickIn(to.headings)}]]`;
  };
  const paragraph = (note) => {
    const n = 2 + Math.floor(rand() * 5);
    const out = [];
    for (let i = 0; i < n; i++) {
      out.push(note.lang.sentence());
      if (rand() < 0.3) out.push(link(note));
      else if (rand() < 0.08) out.push(`\`${latin.phrase(1, 2).replace(/ /g, "_")}\``);
    }
    return out.join(note.lang.join || "");
  };
  const block = (note, k) => {
    const r = rand();
    if (r < 0.1) {
      const lines = Array.from({ length: 3 + Math.floor(rand() * 10) }, () => pickIn(CODE_LINES));
      return "```" + pickIn(CODE_LANGS) + "\n" + lines.join("\n") + "\n```";
    }
    if (r < 0.17) {
      const cols = 2 + Math.floor(rand() * 3);
      const rows = 2 + Math.floor(rand() * 6);
      const row = () => "| " + Array.from({ length: cols }, () => note.lang.phrase(1, 3)).join(" | ") + " |";
      return [row(), "|" + " --- |".repeat(cols), ...Array.from({ length: rows }, row)].join("\n");
    }
    if (r < 0.3) {
      const items = Array.from({ length: 2 + Math.floor(rand() * 6) }, () => `- ${note.lang.phrase(2, 8)}${rand() < 0.3 ? " " + link(note) : ""}`);
      return items.join("\n");
    }
    if (r < 0.35) return embed(note);
    if (r < 0.4) return `> [!note] ${note.lang.phrase(1, 3)}\n> ${note.lang.sentence()}`;
    if (r < 0.43) return `- [ ] ${note.lang.phrase(2, 6)}\n- [x] ${note.lang.phrase(2, 6)}`;
    return paragraph(note, k);
  };

  // One note that fifty others link to by path, for the flows that follow backlinks (a rename).
  const linked = notes[0];
  const linkers = new Set(notes.slice(1, 51));

  let total = 0;
  const madeDirs = new Set();
  for (const note of notes) {
    const small = note.target < 1000;
    const tags = Array.from({ length: small ? 1 : 1 + Math.floor(rand() * 4) }, () => `  - ${slugOf(note.lang.phrase(1, 2)) || "tag"}`);
    const aliases = !small && rand() < 0.5 ? ["aliases:", `  - ${note.lang.phrase(1, 3)}`, ...(rand() < 0.5 ? [`  - ${note.name}`] : [])] : [];
    const front = [
      "---",
      `title: "${note.title}"`,
      `lang: ${note.lang.code}`,
      "tags:",
      ...tags,
      ...aliases,
      ...(!small && rand() < 0.3 ? ["cssclasses:", "  - wide-page"] : []),
      `permalink: ${note.path.slice(0, -3)}`,
      "---",
      "",
      `# ${note.title}`,
      "",
      "",
    ].join("\n");
    const parts = [front];
    let bytes = Buffer.byteLength(front);
    // Headings sit at the section starts; the body fills up to the size drawn for the note.
    const per = Math.max(1, Math.floor(note.target / (note.headings.length + 1)));
    let h = 0;
    let sinceHeading = 0;
    for (let k = 0; bytes < note.target; k++) {
      let piece;
      if (h < note.headings.length && sinceHeading >= per) {
        piece = `${rand() < 0.7 ? "##" : "###"} ${note.headings[h++]}`;
        sinceHeading = 0;
      } else {
        piece = block(note, k);
      }
      const b = Buffer.byteLength(piece) + 2;
      parts.push(piece, "\n\n");
      bytes += b;
      sinceHeading += b;
    }
    // Headings that did not fit a short note still exist, so links into them resolve.
    while (h < note.headings.length) {
      const piece = `## ${note.headings[h++]}\n\n`;
      parts.push(piece);
      bytes += Buffer.byteLength(piece);
    }
    if (linkers.has(note)) parts.push(`See [[${linked.path.slice(0, -3)}]].\n`);
    const text = parts.join("");
    const dir = join(root, note.path.slice(0, Math.max(0, note.path.lastIndexOf("/"))));
    if (!madeDirs.has(dir)) {
      mkdirSync(dir, { recursive: true });
      madeDirs.add(dir);
    }
    writeFileSync(join(root, note.path), text);
    note.bytes = Buffer.byteLength(text);
    total += note.bytes;
  }
  return {
    root,
    count,
    bytes: total,
    folders: languages.length,
    linked: linked.path,
    notes: notes.map(({ path, name, title, headings, bytes, lang }) => ({ path, name, title, headings, bytes, lang: lang.code })),
  };
}

/** A small plain workspace for baselines: `count` short English notes that link to each other. */
export function generateSmallWorkspace({ root, count = 10 }) {
  mkdirSync(root, { recursive: true });
  for (let i = 0; i < count; i++) {
    const next = (i + 1) % count;
    writeFileSync(join(root, `note-${i}.md`), `---\ntitle: Note ${i}\ntags:\n  - small\n---\n# Note ${i}\n\nA short note that links to [[note-${next}]].\n\n## Details\n\nSome words about note ${i}.\n`);
  }
  return { root, count };
}

if (process.argv[1] && import.meta.url === new URL(`file://${process.argv[1]}`).href) {
  const [root, count = "6000", seed = "1"] = process.argv.slice(2);
  if (!root) {
    console.error("usage: node bench/lib/notes-workspace.mjs <folder> [count] [seed]");
    process.exit(2);
  }
  const started = Date.now();
  const ws = generateNotesWorkspace({ root, count: Number(count), seed: Number(seed) });
  const sizes = ws.notes.map((n) => n.bytes).sort((a, b) => a - b);
  console.log(
    `${ws.count} notes, ${(ws.bytes / 1e6).toFixed(1)} MB, ${ws.folders} top-level folders, ` +
      `sizes ${sizes[0]}..${sizes.at(-1)} B (median ${sizes[sizes.length >> 1]}), ${Date.now() - started} ms`,
  );
}
