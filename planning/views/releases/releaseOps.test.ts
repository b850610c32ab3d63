import { describe, expect, it } from "vitest";
import { bugfix, release } from "../../testing";
import { changeCodename, changeStatus, changeVersion } from "./releaseOps";

describe("release status", () => {
  const bf = bugfix({ id: "b", releaseId: "r" });

  it.each([
    [1, "Resolve 1 open bug before publishing this release."],
    [2, "Resolve 2 open bugs before publishing this release."],
  ])("publishing with %i open bugs is refused", (n, message) => {
    expect(changeStatus(release({ id: "r" }), bf, "published", n, "2026-01-02")).toEqual({ kind: "refused", message });
  });

  it("publishing stamps the date once and closes the bugfix; leaving reopens it and keeps the date", () => {
    const first = changeStatus(release({ id: "r", status: "in-progress" }), bf, "published", 0, "2026-01-02");
    expect(first).toMatchObject({ kind: "changed", release: { status: "published", publishedAt: "2026-01-02" }, bugfix: { status: "closed" } });
    if (first.kind !== "changed") throw new Error();
    const back = changeStatus(first.release, first.bugfix, "in-progress", 0, "2026-02-02");
    expect(back).toMatchObject({ release: { status: "in-progress", publishedAt: "2026-01-02" }, bugfix: { status: "open" } });
    if (back.kind !== "changed") throw new Error();
    expect(changeStatus(back.release, back.bugfix, "published", 0, "2026-03-03")).toMatchObject({ release: { publishedAt: "2026-01-02" } });
  });

  it("leaves the bugfix alone when it already matches, and works without one", () => {
    expect(changeStatus(release({ id: "r" }), bf, "in-progress", 3, "d")).not.toHaveProperty("bugfix");
    expect(changeStatus(release({ id: "r" }), undefined, "published", 0, "d")).toMatchObject({ release: { status: "published" } });
  });
});

describe("release version and codename", () => {
  const own = release({ id: "r", version: "1.0.0" });
  const others = [own, release({ id: "o", version: "2.0.0" }), release({ id: "x", version: "3.0.0", productId: "q" })];

  it.each([
    ["", { kind: "unchanged" }],
    [" 1.0.0 ", { kind: "unchanged" }],
    [" 2.0.0 ", { kind: "refused", message: "Version 2.0.0 already exists in this product." }],
    ["1.0.0-RC", { kind: "changed" }],
  ])("version %j", (text, outcome) => {
    expect(changeVersion(own, others.slice(0, 2), text)).toMatchObject(outcome);
  });

  it("accepts a change of its own version's letter case", () => {
    const beta = release({ id: "r", version: "1.0-beta" });
    expect(changeVersion(beta, [beta], "1.0-BETA")).toMatchObject({ kind: "changed", release: { version: "1.0-BETA" } });
  });

  it.each([
    [undefined, "  ", null],
    ["Apple", " Apple ", null],
    ["Apple", "", "removed"],
    [undefined, " Pear ", "Pear"],
  ])("codename %j edited to %j", (name, text, outcome) => {
    const result = changeCodename(release({ id: "r", ...(name ? { name } : {}) }), text);
    if (outcome === null) expect(result).toBeNull();
    else if (outcome === "removed") expect(result).not.toHaveProperty("name");
    else expect(result?.name).toBe(outcome);
  });
});
