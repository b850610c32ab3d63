// A seeded notes folder shaped like a real multilingual documentation workspace, shared by the
// benchmarks and the end-to-end tests: language folders with sub-folders, the same file names in
// many folders, notes from a few hundred bytes to 80 KB, about half of the text in non-Latin
// scripts (Cyrillic, Arabic, Devanagari; and real sentences in Chinese, Japanese, Thai, Khmer
// and Korean), frontmatter with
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
// sentence; `len` is a word's length in letters. The scripts written without spaces (and
// Korean, whose words carry their endings and glue into compounds) compose their text from
// real sentences instead: `bank` holds them with their words marked, "/" between two words
// written together and "+" before an ending glued to the word (a Korean particle), so that a
// benchmark can ask for the words in the middle of a sentence.
const SCRIPTS = {
  latin: { letters: chars("abcdefghijklmnoprstuvwyzaeiouaeioueinrst"), join: " ", stop: ".", comma: ",", len: [2, 9] },
  latinx: { letters: chars("abcdeéèfghiíjklmnoóöprstuúüvwyzáàâçñßøåæœăđơư"), join: " ", stop: ".", comma: ",", len: [2, 9] },
  cyrillic: { letters: chars("абвгдежзийклмнопрстуфхцчшщыьэюяаоеиуяіїє"), join: " ", stop: ".", comma: ",", len: [2, 10] },
  arabic: { letters: range(0x0627, 0x064a).filter((c) => c < "\u063b" || c > "\u0640"), join: " ", stop: ".", comma: "،", len: [2, 8] },
  devanagari: { letters: [...range(0x0915, 0x0939), "ा", "ि", "ी", "ु", "ू", "े", "ै", "ो", "ं", "्"], join: " ", stop: "।", comma: ",", len: [2, 7] },
  han: {
    join: "",
    bank: [
      "使用/命令/面板/打开/设置。",
      "你/可以/在/侧边栏/中/查看/所有/文档。",
      "保存/文件/之前/请/检查/链接/是否/正确。",
      "这个/插件/会/自动/同步/你/的/笔记。",
      "在/搜索/框/中/输入/关键词/即可/找到/相关/内容。",
      "每次/修改/都会/生成/一个/新/的/版本。",
      "我们/建议/定期/备份/重要/的/数据。",
      "点击/右上角/的/按钮/可以/导出/当前/页面。",
      "标签/可以/帮助/你/整理/大量/的/笔记。",
      "如果/同步/失败，请/检查/网络/连接。",
      "重命名/文件/时/所有/链接/都会/自动/更新。",
      "模板/让/你/快速/创建/新/的/文档。",
    ],
  },
  hant: {
    join: "",
    bank: [
      "使用/命令/面板/開啟/設定。",
      "你/可以/在/側邊欄/中/檢視/所有/文件。",
      "儲存/檔案/之前/請/確認/連結/是否/正確。",
      "這個/外掛/會/自動/同步/你/的/筆記。",
      "在/搜尋/欄/中/輸入/關鍵字/就能/找到/相關/內容。",
      "每次/修改/都會/產生/一個/新/的/版本。",
      "我們/建議/定期/備份/重要/的/資料。",
      "點選/右上角/的/按鈕/可以/匯出/目前/頁面。",
      "如果/同步/失敗，請/檢查/網路/連線。",
      "範本/讓/你/快速/建立/新/的/文件。",
    ],
  },
  cantonese: {
    join: "",
    bank: [
      "你/可以/喺/設定/入面/打開/同步。",
      "我哋/建議/你/每日/備份/啲/筆記。",
      "呢個/功能/可以/幫/你/搵/返/舊/嘅/版本。",
      "撳/右上角/個/掣/就/可以/匯出/頁面。",
      "如果/同步/唔/成功，請/檢查/網絡/連線。",
      "佢哋/成日/用/標籤/嚟/整理/文件。",
      "改/咗/檔案/名/之後/啲/連結/會/自動/更新。",
    ],
  },
  japanese: {
    join: "",
    bank: [
      "設定/を/開く/に/は/コマンド/パレット/を/使い/ます。",
      "サイドバー/から/すべて/の/ノート/を/確認/できます。",
      "ファイル/を/保存/する/前/に/リンク/を/確認/して/ください。",
      "この/プラグイン/は/メモ/を/自動/的/に/同期/します。",
      "検索/ボックス/に/キーワード/を/入力/すると/結果/が/表示/されます。",
      "変更/する/たび/に/新しい/バージョン/が/作成/されます。",
      "大切/な/データ/は/定期/的/に/バックアップ/して/ください。",
      "右上/の/ボタン/を/押す/と/ページ/を/書き出せ/ます。",
      "タグ/を/使う/と/たくさん/の/ノート/を/整理/できます。",
      "同期/に/失敗/した/場合/は/ネットワーク/を/確認/して/ください。",
      "テンプレート/から/新しい/文書/を/すぐ/に/作れ/ます。",
    ],
  },
  thai: {
    join: "",
    stop: " ",
    bank: [
      "คุณ/สามารถ/เปิด/การตั้งค่า/ได้/จาก/แถบ/ด้านข้าง",
      "กรุณา/บันทึก/ไฟล์/ก่อน/ปิด/โปรแกรม",
      "ปลั๊กอิน/นี้/จะ/ซิงค์/บันทึก/ของ/คุณ/โดยอัตโนมัติ",
      "พิมพ์/คำค้นหา/ใน/ช่อง/ค้นหา/เพื่อ/ดู/ผลลัพธ์",
      "ทุก/ครั้ง/ที่/แก้ไข/จะ/มี/เวอร์ชัน/ใหม่/เกิดขึ้น",
      "เรา/แนะนำ/ให้/สำรอง/ข้อมูล/สำคัญ/เป็นประจำ",
      "คลิก/ปุ่ม/ที่/มุม/ขวา/บน/เพื่อ/ส่งออก/หน้า/นี้",
      "ถ้า/การซิงค์/ล้มเหลว/ให้/ตรวจสอบ/การเชื่อมต่อ/เครือข่าย",
      "แท็ก/ช่วย/ให้/คุณ/จัดระเบียบ/บันทึก/จำนวนมาก",
      "ลิงก์/ทั้งหมด/จะ/ถูก/อัปเดต/เมื่อ/คุณ/เปลี่ยน/ชื่อ/ไฟล์",
    ],
  },
  khmer: {
    join: "",
    bank: [
      "អ្នក/អាច/បើក/ការកំណត់/បាន/ពី/របារ/ចំហៀង។",
      "សូម/រក្សាទុក/ឯកសារ/មុន/ពេល/បិទ/កម្មវិធី។",
      "កម្មវិធី/បន្ថែម/នេះ/នឹង/ធ្វើ/សមកាលកម្ម/កំណត់ត្រា/របស់/អ្នក/ដោយ/ស្វ័យប្រវត្តិ។",
      "វាយ/ពាក្យ/គន្លឹះ/ក្នុង/ប្រអប់/ស្វែងរក/ដើម្បី/មើល/លទ្ធផល។",
      "រាល់/ពេល/កែប្រែ/នឹង/មាន/កំណែ/ថ្មី/មួយ។",
      "យើង/ណែនាំ/ឱ្យ/បម្រុងទុក/ទិន្នន័យ/សំខាន់/ជា/ប្រចាំ។",
      "ចុច/ប៊ូតុង/នៅ/ជ្រុង/ខាងស្តាំ/ខាងលើ/ដើម្បី/នាំចេញ/ទំព័រ/នេះ។",
      "ប្រសិនបើ/ការធ្វើសមកាលកម្ម/បរាជ័យ/សូម/ពិនិត្យ/ការតភ្ជាប់/បណ្ដាញ។",
    ],
  },
  hangul: {
    join: " ",
    bank: [
      "명령/팔레트+에서 환경/설정+을 열 수 있습니다.",
      "사이드바+에서 모든 문서+를 확인+할 수 있습니다.",
      "파일+을 저장+하기 전+에 링크+를 확인+하세요.",
      "이 플러그인+은 노트+를 자동+으로 동기화+합니다.",
      "검색/창+에 키워드+를 입력+하면 검색/결과+가 표시+됩니다.",
      "문서+를 수정+할 때마다 새 버전+이 만들어집니다.",
      "중요+한 데이터+는 정기적+으로 백업+하세요.",
      "오른쪽 위+의 버튼+을 누르면 페이지+를 내보낼 수 있습니다.",
      "태그+를 사용+하면 많은 노트+를 정리+할 수 있습니다.",
      "동기화+에 실패+하면 네트워크/연결+을 확인+하세요.",
      "단축키/설정+은 사용자/지정+이 가능+합니다.",
    ],
  },
};

/** A marked sentence of a bank: its text, its words as written (endings on), and its words without their endings. */
function readSentence(marked) {
  const text = marked.replace(/[/+]/g, "");
  const pieces = marked.split(/[\s\p{P}]+/u).flatMap((p) => p.split("/")).filter(Boolean);
  return { text, written: pieces.map((p) => p.replace("+", "")), words: pieces.map((p) => p.split("+")[0]) };
}

/**
 * The sentences of every language whose text comes from a bank, with their words: what a
 * benchmark asks for to see whether a word from the middle of a sentence is found.
 * @returns {{ lang: string, script: string, text: string, words: string[] }[]}
 */
export function bankSentences() {
  return LANGUAGES.filter(([, script]) => SCRIPTS[script].bank).flatMap(([lang, script]) =>
    SCRIPTS[script].bank.map((marked) => {
      const { text, words } = readSentence(marked);
      return { lang, script, text: text.trim(), words };
    }),
  );
}

// Thirty-four language folders, about half of them in non-Latin scripts. `native` share of
// notes carry a file name in their own script; the rest keep the shared English file names.
const LANGUAGES = [
  ["en", "latin"], ["de", "latin"], ["fr", "latinx"], ["es", "latinx"], ["it", "latin"], ["pt-br", "latinx"],
  ["nl", "latin"], ["pl", "latinx"], ["sv", "latinx"], ["tr", "latinx"], ["vi", "latinx"], ["id", "latin"],
  ["da", "latinx"], ["cs", "latinx"], ["hu", "latinx"], ["ro", "latinx"],
  ["zh-cn", "han"], ["zh-tw", "hant"], ["ja", "japanese"], ["ko", "hangul"], ["ru", "cyrillic"], ["uk", "cyrillic"],
  ["bg", "cyrillic"], ["sr", "cyrillic"], ["be", "cyrillic"], ["ar", "arabic"], ["fa", "arabic"], ["ur", "arabic"],
  ["th", "thai"], ["km", "khmer"], ["hi", "devanagari"], ["mr", "devanagari"], ["ne", "devanagari"], ["yue", "cantonese"],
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
  if (s.bank) return bankLanguage(script, s, rand);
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

/** A language whose sentences come from its bank; a phrase is a run of words from one of them, as written there. */
function bankLanguage(script, s, rand) {
  const sentences = s.bank.map(readSentence);
  // Korean phrases are whole spaced words; the others, runs of the marked words.
  const units = sentences.map((x) => (s.join === " " ? x.text.replace(/[.。]$/u, "").split(" ") : x.written));
  const phrase = (min, max) => {
    const from = units[Math.floor(rand() * units.length)];
    const n = Math.min(from.length, min + Math.floor(rand() * (max - min + 1)));
    const at = Math.floor(rand() * (from.length - n + 1));
    return from.slice(at, at + n).join(s.join);
  };
  const sentence = () => {
    const text = sentences[Math.floor(rand() * sentences.length)].text;
    return s.stop ? text + s.stop : text;
  };
  return { script, phrase, sentence, join: s.join === " " ? " " : "" };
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
