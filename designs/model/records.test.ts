import { describe, expect, it } from "vitest";
import {
  annotateDesignPack,
  designEntryFile,
  designFileKind,
  designPackFilePath,
  packFileNameProblem,
  relinkDesignPack,
  renameDesignPack,
  type DesignPack,
} from "./records";

const pack: DesignPack = {
  id: "p1",
  productId: "prod",
  releaseId: "r1",
  name: "Landing",
  files: [
    { id: "a", name: "style.css", type: "css" },
    { id: "b", name: "pages/home.html", type: "html" },
    { id: "c", name: "index.html", type: "html" },
  ],
  createdAt: 1,
  updatedAt: 1,
};

describe("design pack rules", () => {
  it.each([
    ["Page.HTM", "html"],
    ["types.d.ts", "ts"],
    ["README", "other"],
    ["logo.SVG", "svg"],
    ["app.mjs", "other"],
  ])("kind of %s is %s", (name, kind) => {
    expect(designFileKind(name)).toBe(kind);
  });

  it("takes the set entry file, else the first HTML file in list order", () => {
    expect(designEntryFile(pack)).toBe("pages/home.html");
    expect(designEntryFile({ ...pack, entryFile: "index.html" })).toBe("index.html");
    expect(designEntryFile({ ...pack, entryFile: "", files: [pack.files[0]] })).toBeUndefined();
  });

  it("joins paths after dropping the workspace's trailing separators", () => {
    expect(designPackFilePath("/ws\\/", "p1", "a/b.css")).toBe("/ws/.vantrel/designs/p1/a/b.css");
  });

  it.each([
    ["a/b.html", null],
    ["./a.html", null],
    ["../x.html", "leaves"],
    ["a/.. /x.html", "leaves"],
    ["/x.html", "absolute"],
    ["\\x.html", "absolute"],
    ["C:/x.html", "drive"],
    ["c:x.html", "drive"],
    ["a//x.html", "empty segment"],
    ["a\u0000.html", "control"],
    ["a\nb.html", "control"],
    ["", "empty"],
  ])("pack file name %j", (name, problem) => {
    const got = packFileNameProblem(name);
    if (problem === null) expect(got).toBeNull();
    else expect(got).toContain(problem);
  });

  it("edits keep the other fields and stamp the time", () => {
    expect(renameDesignPack(pack, "  New  ", 5)).toMatchObject({ name: "New", updatedAt: 5, releaseId: "r1" });
    expect(renameDesignPack(pack, "   ", 5)).toBeNull();
    expect(renameDesignPack(pack, " Landing ", 5)).toBeNull();
    const unlinked = relinkDesignPack(pack, null, 6);
    expect("releaseId" in unlinked).toBe(false);
    expect(Object.keys(relinkDesignPack(unlinked, "r2", 7))).toContain("releaseId");
    expect(Object.keys(relinkDesignPack(pack, "r2", 7))).toEqual(Object.keys(pack));
    expect(annotateDesignPack(pack, "", 8)).toMatchObject({ notes: "", updatedAt: 8 });
  });
});
