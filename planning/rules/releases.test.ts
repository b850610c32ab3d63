import { describe, expect, it } from "vitest";
import { release } from "../testing";
import {
  activeRelease,
  bumpVersion,
  compareVersions,
  docInRelease,
  isDuplicateVersion,
  nextRelease,
  normalizeReleaseStatus,
  setReleaseStatus,
  sortReleases,
} from "./releases";

const sign = (n: number) => Math.sign(n);

describe("compareVersions", () => {
  it.each([
    ["1.10", "1.9", 1],
    ["1.2", "1.2.0", 0],
    ["V2", "2", 0],
    ["1.0-beta", "1.0", 0],
    ["", "0", 0],
    ["2.0.5-rc", "2.0.6", -1],
    ["1.2.3", "1.2.3.1", -1],
    // Parts too long for a float still compare exactly.
    ["1.123456789012345678901", "1.123456789012345678902", -1],
    ["1.0000000000000000000009", "1.9", 0],
  ])("%j vs %j", (a, b, expected) => {
    expect(sign(compareVersions(a, b))).toBe(expected);
    expect(sign(compareVersions(b, a))).toBe(-expected || 0);
  });
});

describe("bumpVersion", () => {
  it.each([
    [[], "major", "1.0.0"],
    [[], "minor", "0.1.0"],
    [[], "patch", "0.0.1"],
    [["1.2"], "minor", "1.3.0"],
    [["2.0.5-rc"], "patch", "2.0.6"],
    [["1.2.0", "1.10.0"], "minor", "1.11.0"],
    [["1.10.0", "1.9.9"], "major", "2.0.0"],
    [["0.3"], "other", "0.3.1"],
  ])("%j with %s gives %s", (versions, kind, expected) => {
    const releases = versions.map((version, i) => release({ id: `r${i}`, version }));
    expect(bumpVersion(releases, kind)).toBe(expected);
  });
});

describe("isDuplicateVersion", () => {
  const releases = [release({ id: "a", version: "beta2" }), release({ id: "b", version: "1.0" })];
  it.each([
    ["Beta2 ", undefined, true],
    ["beta2", "a", false],
    ["1.0.0", undefined, false],
    ["  ", undefined, false],
    ["1.0", "a", true],
  ])("%j ignoring %s: %s", (version, ignore, expected) => {
    expect(isDuplicateVersion(releases, version, ignore)).toBe(expected);
  });
});

describe("release order and choice", () => {
  it("sortReleases: order first (absent is 0), then version, then list order", () => {
    const list = [
      release({ id: "x", order: 1, version: "0.1" }),
      release({ id: "b", order: 0, version: "2.0" }),
      { ...release({ id: "a", version: "1.0" }), order: undefined as unknown as number },
      release({ id: "c", order: 0, version: "2.0.0" }),
    ];
    expect(sortReleases(list).map((r) => r.id)).toEqual(["a", "b", "c", "x"]);
  });

  it("activeRelease and nextRelease over published-only and mixed lists", () => {
    const published = [release({ id: "a", order: 0, status: "published" }), release({ id: "b", order: 1, status: "published" })];
    expect(activeRelease(published)).toBeUndefined();
    expect(nextRelease(published)?.id).toBe("b");
    expect(activeRelease([])).toBeUndefined();
    expect(nextRelease([])).toBeUndefined();
    const mixed = [
      release({ id: "c", order: 0, status: "created" }),
      release({ id: "p", order: 1, status: "planned" }),
      release({ id: "i", order: 2, status: "in-progress" }),
    ];
    expect(activeRelease(mixed)?.id).toBe("i");
    expect(nextRelease(mixed)?.id).toBe("c");
  });

  it.each([
    ["released", "published"],
    ["in-progress", "in-progress"],
    ["shipped", "planned"],
    [undefined, "planned"],
  ])("normalizeReleaseStatus(%j) is %j", (stored, status) => {
    expect(normalizeReleaseStatus(stored)).toBe(status);
  });

  it("setReleaseStatus keeps the first publication date", () => {
    let r = release({ id: "r", status: "planned" });
    r = setReleaseStatus(r, "published", "2024-03-01");
    r = setReleaseStatus(r, "in-progress", "2024-03-15");
    r = setReleaseStatus(r, "published", "2024-04-02");
    expect(r).toMatchObject({ status: "published", publishedAt: "2024-03-01" });
  });

  it("docInRelease matches the frontmatter version loosely, or the release's own list", () => {
    const beta = release({ id: "r", version: "beta", docs: ["plans/listed.md"] });
    expect(docInRelease({ relpath: "a.md", release: "Beta " }, beta)).toBe(true);
    expect(docInRelease({ relpath: "plans/listed.md", release: "2.0" }, beta)).toBe(true);
    expect(docInRelease({ relpath: "a.md" }, beta)).toBe(false);
  });
});
