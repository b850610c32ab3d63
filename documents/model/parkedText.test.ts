import { afterEach, describe, expect, it } from "vitest";
import { buildDoc } from "./doc";
import { forgetReadTexts, heldText, isParked, parkText, readBack, readBackLater, sameText, storedText, textLength, type TextsReader } from "./parkedText";

const long = (words: string) => `---\ntitle: "Заметка"\n---\n\n${words} `.repeat(40);

/** Files by path, and every read the parked texts asked for. */
function disk(files: Record<string, string>) {
  const reads: string[][] = [];
  const read: TextsReader = (paths) => {
    reads.push([...paths]);
    return paths.map((p) => (p in files ? files[p] : new Error("No such file or directory")));
  };
  return { files, reads, read };
}

const docAt = (relpath: string, raw: string) => buildDoc({ path: `/ws/${relpath}`, relpath, raw });

afterEach(() => forgetReadTexts());

describe("a parked document", () => {
  it("reads its text back from its file once, then has it at hand", () => {
    const text = long("数据 データ données");
    const { read, reads } = disk({ "/ws/a.md": text });
    const doc = docAt("a.md", text);
    expect(parkText(doc, read)).toBe(true);
    expect(isParked(doc)).toBe(true);
    expect(textLength(doc)).toBe(text.length);
    expect(reads).toEqual([]);
    expect(doc.raw).toBe(text);
    expect(doc.raw).toBe(text);
    expect(reads).toEqual([["/ws/a.md"]]);
    forgetReadTexts();
    expect(doc.raw).toBe(text);
    expect(reads).toHaveLength(2);
    // Its title and the rest it was built from stay.
    expect(doc.title).toBe("Заметка");
  });

  it("keeps a short text, a parked one and one with U+FFFD as they are", () => {
    const { read } = disk({});
    expect(parkText(docAt("short.md", "# Short\n"), read)).toBe(false);
    const odd = docAt("odd.md", long("caf\uFFFD"));
    expect(parkText(odd, read)).toBe(false);
    expect(odd.raw).toContain("\uFFFD");
    const doc = docAt("a.md", long("x"));
    expect(parkText(doc, read)).toBe(true);
    expect(parkText(doc, read)).toBe(false);
  });

  it("reads a file changed since as it is now; a gone one reads as empty, and refuses to be written over", () => {
    const text = long("before");
    const files = disk({ "/ws/a.md": text });
    const doc = docAt("a.md", text);
    const gone = docAt("b.md", text);
    parkText(doc, files.read);
    parkText(gone, files.read);
    files.files["/ws/a.md"] = long("after");
    expect(doc.raw).toBe(long("after"));
    expect(storedText(doc)).toBe(long("after"));
    expect(gone.raw).toBe("");
    expect(heldText(gone)).toBeNull();
    expect(() => storedText(gone)).toThrow(/b\.md could not be read back from its file: No such file/);
  });

  it("brings many texts back in a few reads", () => {
    const files: Record<string, string> = {};
    const docs = Array.from({ length: 150 }, (_, i) => {
      const text = long(`note ${i}`);
      files[`/ws/n${i}.md`] = text;
      return docAt(`n${i}.md`, text);
    });
    const d = disk(files);
    for (const doc of docs) parkText(doc, d.read);
    readBack(docs);
    expect(d.reads.length).toBeLessThanOrEqual(3);
    expect(docs.map((doc) => doc.raw)).toEqual(docs.map((_, i) => long(`note ${i}`)));
    expect(d.reads.length).toBeLessThanOrEqual(3);
  });

  it("brings texts back without holding the page where it was parked with a reader that can", async () => {
    const d = disk({ "/ws/a.md": long("a"), "/ws/b.md": long("b") });
    const later: string[][] = [];
    let answer: (() => void) | null = null;
    const readLater = (paths: readonly string[]) => {
      later.push([...paths]);
      return new Promise<Array<string | Error>>((resolve) => (answer = () => resolve(d.read(paths))));
    };
    const a = docAt("a.md", long("a"));
    const b = docAt("b.md", long("b"));
    const plain = docAt("c.md", long("c"));
    parkText(a, d.read, readLater);
    parkText(b, d.read, readLater);
    const read = readBackLater([a, b]);
    // Nothing read while the page waits; the page is free until the answer comes.
    expect(d.reads).toEqual([]);
    await Promise.resolve();
    expect(later).toEqual([["/ws/a.md", "/ws/b.md"]]);
    answer!();
    await read;
    const readsBefore = d.reads.length;
    expect([a.raw, b.raw]).toEqual([long("a"), long("b")]);
    expect(d.reads.length).toBe(readsBefore);
    // Parked without one, a text is read while the page waits, as `readBack` does.
    const files = disk({ "/ws/c.md": long("c") });
    parkText(plain, files.read);
    await readBackLater([plain]);
    expect(files.reads).toEqual([["/ws/c.md"]]);
    expect(plain.raw).toBe(long("c"));
    expect(files.reads).toHaveLength(1);
    // A read that fails as a whole fails no caller: the text is read when asked.
    const failing = disk({ "/ws/d.md": long("d") });
    const d2 = docAt("d.md", long("d"));
    parkText(d2, failing.read, () => Promise.reject(new Error("the host went away")));
    await expect(readBackLater([d2])).resolves.toBeUndefined();
    expect(d2.raw).toBe(long("d"));
    expect(failing.reads).toEqual([["/ws/d.md"]]);
  });
});

describe("sameText", () => {
  it("tells records apart by their texts, parked or not, without reading a file", () => {
    const text = long("same");
    const d = disk({ "/ws/a.md": text });
    const parked = docAt("a.md", text);
    parkText(parked, d.read);
    const cases: Array<[string, string, boolean]> = [
      ["the same text", text, true],
      ["another text of the same length", text.replace("same", "emas"), false],
      ["a longer text", text + "!", false],
    ];
    for (const [, raw, same] of cases) {
      const fresh = docAt("a.md", raw);
      expect(sameText(parked, fresh)).toBe(same);
      expect(sameText(fresh, parked)).toBe(same);
    }
    const other = docAt("b.md", text);
    parkText(other, d.read);
    expect(sameText(parked, other)).toBe(true);
    expect(d.reads).toEqual([]);
    expect(sameText(docAt("x.md", "a"), docAt("y.md", "a"))).toBe(true);
  });
});
