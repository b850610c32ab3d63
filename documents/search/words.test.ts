// Words inside a sentence of a script written without spaces, words in markdown marks and a
// one-character query are found, by the index and by the library given the same tokeniser,
// where the library's own split finds none of them.
import MiniSearch from "minisearch";
import { describe, expect, it } from "vitest";
import { createPlainSearchIndex, createSearchIndex, type SearchEntry } from "./searchIndex";
import { indexTokens, queryTokens } from "./words";

/** The ids each of the three forms finds for `query` among `texts` (ids "t0", "t1", ...). */
function found(texts: readonly string[], query: string) {
  const entries = texts.map((text, k) => ({ id: `t${k}`, text }));
  const engine = createSearchIndex();
  const plain = createPlainSearchIndex();
  const library = new MiniSearch<SearchEntry>({ fields: ["text"] });
  engine.index(entries);
  plain.index(entries);
  library.addAll(entries);
  return {
    engine: engine.query(query).map((h) => h.id),
    plain: plain.query(query).map((h) => h.id),
    library: library.search(query, { prefix: true, fuzzy: 0.2 }).map((h) => String(h.id)),
  };
}

describe("a word from the middle of a sentence is found", () => {
  // Each sentence beside another of its language that lacks the word: the sentence comes first.
  it.each([
    ["zh", "使用命令面板打开设置。", "你可以在侧边栏中查看所有文档。", ["命令", "面板", "设置", "打开"]],
    ["zh-TW", "使用命令面板開啟設定。", "你可以在側邊欄中檢視所有文件。", ["面板", "開啟", "設定"]],
    ["ja", "設定を開くにはコマンドパレットを使います。", "サイドバーからすべてのノートを確認できます。", ["コマンド", "パレット", "開く"]],
    ["th", "คุณสามารถเปิดการตั้งค่าได้", "กรุณาบันทึกไฟล์ก่อนปิดโปรแกรม", ["การตั้งค่า", "เปิด", "สามารถ"]],
    ["km", "អ្នកអាចបើកការកំណត់បាន", "សូមរក្សាទុកឯកសារមុនពេលបិទកម្មវិធី។", ["បើក", "ការកំណត់"]],
    ["ko", "명령팔레트에서 환경설정을 엽니다", "사이드바에서 모든 문서를 확인할 수 있습니다", ["팔레트", "설정", "설정을"]],
    ["lo", "ພາສາລາວເປັນພາສາ", "ສະບາຍດີ", ["ລາວ", "ເປັນ"]],
  ])("%s: %s", (_lang, sentence, other, words) => {
    for (const word of words) {
      const { engine, plain, library } = found([other, sentence], word);
      expect(engine[0], word).toBe("t1");
      expect(engine, word).toEqual(plain);
      expect(library, `the library's own split finds ${word}`).not.toContain("t1");
    }
  });

  it("by a query of one character of those scripts", () => {
    const texts = ["使用命令面板打开设置。", "設定を開く", "환경설정을 엽니다", "plain words"];
    expect(found(texts, "设").engine).toEqual(["t0"]);
    expect(found(texts, "開").engine).toEqual(["t1"]);
    expect(found(texts, "설").engine).toEqual(["t2"]);
  });

  it("a Korean query keeps its word whole, where the text is read also from each later syllable", () => {
    expect(indexTokens("환경설정을")).toEqual(["환경설정을", "경설정을", "설정을", "정을"]);
    expect(queryTokens("환경설정을")).toEqual(["환경설정을"]);
    expect(indexTokens("키")).toEqual(["키"]);
  });
});

describe("a long run is read in pieces", () => {
  it.each([
    ["Chinese", "使用命令面板打开设置"],
    ["Thai", "คุณสามารถเปิดการตั้งค่าได้"],
    ["astral Han", "\u{20000}\u{20001}使用"],
  ])("%s: the same words as the whole run, none lost at the edge of a piece", (_script, sentence) => {
    const run = sentence.repeat(120);
    const whole = [...new Intl.Segmenter("und", { granularity: "word" }).segment(run)].map((s) => s.segment);
    expect(indexTokens(run)).toEqual(whole);
    expect(indexTokens(run).join("")).toBe(run);
  });
});

describe("a text of many runs", () => {
  it.each([
    ["Chinese", ["使用命令面板打开设置", "你可以在侧边栏中查看所有文档", "\u{20000}\u{20001}使用"], "，"],
    ["Japanese", ["設定を開くにはコマンドパレットを使います", "サイドバーからすべてのノートを確認できます"], "。"],
    ["Thai", ["คุณสามารถเปิดการตั้งค่าได้", "กรุณาบันทึกไฟล์ก่อนปิดโปรแกรม"], " "],
    ["Chinese among Latin words", ["使用命令面板", "设置"], " Vantrel 2.0 "],
  ])("%s: each run gives the words it gives alone", (_script, clauses, glue) => {
    const parts = Array.from({ length: 200 }, (_, k) => clauses[k % clauses.length]);
    const text = parts.join(glue);
    const alone = parts.flatMap((p, k) => [...indexTokens(p), ...(k < parts.length - 1 ? indexTokens(glue).filter((t) => t !== "") : [])]);
    expect(indexTokens(text).filter((t) => t !== "")).toEqual(alone.filter((t) => t !== ""));
  });
});

describe("words in markdown marks are found", () => {
  it.each([
    // Prefixes of two characters, which the library's fuzzy match does not widen.
    ["the first word of inline code", "Run `npm install` first", "np"],
    ["a link alias", "See [[setup|configuration]] here", "configuration"],
    ["a word after an html tag", "<b>bold</b>after", "bold"],
    ["a word between tags", "<b>bold</b>after", "after"],
    ["a table cell", "|alpha|beta|", "beta"],
    ["a quoted line", ">quoted words", "qu"],
  ])("%s", (_case, text, query) => {
    const { engine, plain, library } = found([text, "nothing here"], query);
    expect(engine).toEqual(["t0"]);
    expect(plain).toEqual(["t0"]);
    expect(library).not.toContain("t0");
  });

  it("splits at the marks and keeps every other symbol inside its token", () => {
    expect(indexTokens("`a+b`|c<d>e=f")).toEqual(["", "a+b", "c", "d", "e=f"]);
  });
});
