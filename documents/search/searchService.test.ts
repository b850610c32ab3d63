import { describe, expect, it, vi } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { pick, seededRng } from "../testing/genWorkspace";
import { createSearchHost, type FromSearchHost, type ToSearchHost } from "./searchHost";
import { cutText, pairSafeIndex } from "../../ui/shell/cutText";
import { createSearchService, FEED_AFTER_INPUT_MS, pageSearchPort, searchSnippet, type SearchHit, type SearchPort } from "./searchService";

function doc(relpath: string, raw: string): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

describe("searchSnippet", () => {
  const body500 = "a".repeat(100) + "needle" + "b".repeat(394);

  it.each([
    ["collapses white space around the first word, any case", "  Alpha \n\n beta   gamma  ", "BETA delta", "Alpha beta gamma"],
    ["takes the start when the query has no word", "one  two", "   ", "one two"],
    ["adds an ellipsis when the word is absent and the text is long", "x".repeat(150), "zzz", "x".repeat(140) + "…"],
    ["adds none when the word is absent and the text is short", "short text", "zzz", "short text"],
    ["opens 40 characters before the word", body500, "needle", "…" + body500.slice(60, 200) + "…"],
  ])("%s", (_label, text, query, expected) => {
    expect(searchSnippet(text, query)).toBe(expected);
  });

  it("honours a custom length and trims the window", () => {
    expect(searchSnippet("a b c d e f", "c", 3)).toBe("a b…");
  });

  // The snippet as made from copies: the whole text collapsed, then lower-cased and searched.
  // Neither end of the window falls inside a surrogate pair: a cut start takes the whole pair in.
  const byCopies = (text: string, query: string, length = 140) => {
    const flat = text.replace(/\s+/g, " ").trim();
    const word = query.trim().split(/\s+/)[0]?.toLowerCase() ?? "";
    if (word === "") return cutText(flat, length);
    const at = flat.toLowerCase().indexOf(word);
    if (at < 0) return cutText(flat, length) + (flat.length > length ? "…" : "");
    const start = Math.max(0, at - 40);
    const from = pairSafeIndex(flat, start);
    const end = pairSafeIndex(flat, Math.min(flat.length, from + length));
    const piece = flat.slice(from, end).trim();
    return (start > 0 ? "…" : "") + piece + (end < flat.length ? "…" : "");
  };

  it.each([
    ["the end of the window", "ab😀cd", "", 3, "ab"],
    ["the end with the word absent", "ab😀cd", "zz", 3, "ab…"],
    ["the start of the window", "😀" + "y".repeat(39) + "needle", "needle", 9, "…😀yyyyyyy…"],
  ])("never cuts a pair at %s", (_label, text, query, length, expected) => {
    expect(searchSnippet(text, query, length)).toBe(expected);
  });

  it("read in place equals the snippet made from copies, over every kind of space and case", () => {
    const rng = seededRng(17);
    // Sigma's lower case depends on its neighbours, the dotted capital I lower-cases to two units,
    // the Kelvin sign to a plain k; astral letters, a lone surrogate, CJK, and each white space.
    const pieces = ["a", "A", "k", "K", "\u212a", "Σ", "σ", "ς", "ΑΣ", "İ", "i", "I", "\u0307", "ß", "ẞ", "𐐀", "𐐨", "😀",
      "\ud800", "中文", "日", ".", "'", "ab", "AB", "Straße", "word", "WORD"];
    const spaces = [" ", "  ", "\t", "\n", "\r\n", "\u3000", "\u00a0", "\ufeff", "\u2028", "\u200a", "\u180e", "\u200b"];
    const textOf = (count: number) => {
      let text = "";
      for (let k = 0; k < count; k++) text += rng() < 0.3 ? pick(rng, spaces) : pick(rng, pieces);
      return text;
    };
    for (let run = 0; run < 4000; run++) {
      const text = textOf(Math.floor(rng() * 60));
      const word = rng() < 0.5 ? textOf(1 + Math.floor(rng() * 3)) : text.slice(Math.floor(rng() * text.length)).slice(0, 4);
      const query = (rng() < 0.3 ? " " : "") + word + (rng() < 0.3 ? " other" : "");
      const length = pick(rng, [140, 5, 12, 1]);
      expect(searchSnippet(text, query, length), JSON.stringify([text, query, length])).toBe(byCopies(text, query, length));
    }
  });
});

// Counts what reaches the index: updates carry only what changed.
function countingPort() {
  const inner = pageSearchPort();
  const sent: ToSearchHost[] = [];
  let fail = () => {};
  const port: SearchPort = {
    runsIn: "worker",
    post(message) {
      sent.push(message);
      inner.post(message);
    },
    listen(receive, onFail) {
      fail = onFail;
      inner.listen(receive, onFail);
    },
  };
  return { port, sent, fail: () => fail() };
}

// Ports as a worker's are, in the page: each its own host, the index handed over a channel.
function renewingPorts(onRenew = () => {}) {
  const made: { closed: boolean }[] = [];
  const make = (): SearchPort => {
    let receive = (_: FromSearchHost) => {};
    const host = createSearchHost(
      (message) => setTimeout(() => !me.closed && receive(message), 0),
      (run) => setTimeout(run, 0),
    );
    const me = { closed: false };
    const channels: MessageChannel[] = [];
    made.push(me);
    return {
      runsIn: "worker",
      post: (message) => setTimeout(() => !me.closed && host.receive(message), 0),
      listen(r) {
        receive = r;
      },
      renew() {
        const next = make();
        const channel = new MessageChannel();
        channels.push(channel);
        setTimeout(() => host.receive({ kind: "handover", to: channel.port1 }), 0);
        next.post({ kind: "adopt", from: channel.port2 });
        onRenew();
        return next;
      },
      close() {
        me.closed = true;
        for (const c of channels) c.port1.close();
      },
    };
  };
  return { make, made };
}

const until = async (test: () => boolean) => {
  for (let i = 0; i < 500 && !test(); i++) await new Promise((r) => setTimeout(r, 2));
  expect(test()).toBe(true);
};

const put = (sent: ToSearchHost[]) => sent.flatMap((m) => (m.kind === "update" ? m.put.map((d) => d.id) : []));
const dropped = (sent: ToSearchHost[]) => sent.flatMap((m) => (m.kind === "update" ? m.drop.map((d) => d.id) : []));

describe("search service", () => {
  const alpha = doc("alpha.md", "---\ntitle: Deployment guide\n---\nHow we ship the release train every week.\n");
  const beta = doc("notes/beta.md", "Notes about trains and releases.\n");
  const gamma = doc("gamma.md", "Nothing relevant here.\n");
  const docs = [alpha, beta, gamma];
  const ready = async (docsNow: readonly Doc[]) => {
    const service = createSearchService(pageSearchPort);
    service.reindex(docsNow);
    await service.whenIndexed();
    return service;
  };
  const relpaths = (hits: SearchHit[]) => hits.map((h) => h.doc.relpath);

  it("finds by body and title, best first, with a body snippet", async () => {
    const service = await ready(docs);
    const hits = await service.query("release", docs);
    expect(relpaths(hits).sort()).toEqual(["alpha.md", "notes/beta.md"]);
    expect(hits[0].score).toBeGreaterThanOrEqual(hits[1].score);
    const byTitle = await service.query("deployment", docs);
    expect(byTitle.map((h) => h.doc)).toEqual([alpha]);
    // The word stands only in the title, so the snippet is the body's start.
    expect(byTitle[0].snippet).toBe("How we ship the release train every week.");
  });

  it("matches prefixes and near misses", async () => {
    const service = await ready(docs);
    expect((await service.query("deploy", docs)).map((h) => h.doc)).toEqual([alpha]);
    expect((await service.query("relevnt", docs)).map((h) => h.doc)).toEqual([gamma]);
  });

  it("answers [] for a blank query and before any reindex, and drops hits outside the list passed", async () => {
    const service = createSearchService(pageSearchPort);
    expect(await service.query("release", docs)).toEqual([]);
    service.reindex(docs);
    await service.whenIndexed();
    expect(await service.query("  \n", docs)).toEqual([]);
    expect((await service.query("release", [beta])).map((h) => h.doc)).toEqual([beta]);
  });

  it("keeps the first of two documents with one relpath", async () => {
    const service = await ready([beta, doc("notes/beta.md", "other text\n")]);
    expect((await service.query("trains", docs)).map((h) => h.doc)).toEqual([beta]);
    expect(await service.query("other", docs)).toEqual([]);
  });

  it("sends the index only what changed, and answers from the changed texts", async () => {
    const { port, sent } = countingPort();
    const service = createSearchService(() => port);
    service.reindex(docs);
    await service.whenIndexed();
    expect(put(sent)).toEqual(["alpha.md", "notes/beta.md", "gamma.md"]);
    sent.length = 0;
    // An autosave of one document; the others come as new records with the same text.
    const edited = doc("notes/beta.md", "Notes about wombats.\n");
    service.reindex([doc("alpha.md", alpha.raw), edited, doc("gamma.md", gamma.raw)]);
    service.reindex([doc("alpha.md", alpha.raw), edited]);
    await service.whenIndexed();
    expect(put(sent)).toEqual(["notes/beta.md"]);
    expect(dropped(sent)).toEqual(["notes/beta.md", "gamma.md"]);
    const now = [alpha, edited];
    expect(relpaths(await service.query("wombats", now))).toEqual(["notes/beta.md"]);
    expect(relpaths(await service.query("trains", now))).toEqual(["alpha.md"]);
    expect(await service.query("relevant", docs)).toEqual([]);
  });

  it("works from what changed: a saved document costs a look at it alone, a query over the indexed list none", async () => {
    let reads = 0;
    const counted = (relpath: string, raw: string): Doc => {
      const made = doc(relpath, raw);
      Object.defineProperty(made, "relpath", { get: () => (reads++, relpath) });
      return made;
    };
    const list = Array.from({ length: 2000 }, (_, k) => counted(`notes/n${k}.md`, `note ${k} about trains\n`));
    const { port, sent } = countingPort();
    const service = createSearchService(() => port);
    service.reindex(list);
    await service.whenIndexed();
    sent.length = 0;
    reads = 0;
    const saved = list.slice();
    saved[1234] = counted("notes/n1234.md", "note 1234 about wombats\n");
    service.reindex(saved);
    const added = [...saved, counted("notes/new.md", "a new note about wombats\n")];
    service.reindex(added);
    await service.whenIndexed();
    expect(put(sent)).toEqual(["notes/n1234.md", "notes/new.md"]);
    expect(relpaths(await service.query("wombats", added))).toEqual(expect.arrayContaining(["notes/n1234.md", "notes/new.md"]));
    expect(reads).toBeLessThan(20);
  });

  it("holds the texts back while the user types and sends them once input pauses", async () => {
    vi.useFakeTimers();
    try {
      const { port, sent } = countingPort();
      let typedAgo = 0;
      const service = createSearchService(() => port, { sinceInput: () => typedAgo });
      service.reindex(docs);
      await vi.advanceTimersByTimeAsync(FEED_AFTER_INPUT_MS * 3);
      expect(sent.filter((m) => m.kind === "update")).toEqual([]);
      typedAgo = FEED_AFTER_INPUT_MS;
      await vi.advanceTimersByTimeAsync(FEED_AFTER_INPUT_MS);
      expect(sent.filter((m) => m.kind === "update")).not.toEqual([]);
      const indexed = service.whenIndexed();
      // The page's index works in timer slices of its own.
      await vi.runAllTimersAsync();
      await indexed;
      expect(put(sent)).toEqual(["alpha.md", "notes/beta.md", "gamma.md"]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("splits a large first index into bounded messages and reports when it is in", async () => {
    const { port, sent } = countingPort();
    const service = createSearchService(() => port);
    const big = Array.from({ length: 6 }, (_, k) => doc(`big${k}.md`, `word${k} ` + "filler ".repeat(60_000)));
    const states: boolean[] = [];
    service.subscribe((state) => states.push(state.building));
    service.reindex(big);
    expect(service.state().building).toBe(true);
    // Told at once that the index is being changed, not at its first progress report.
    expect(states).toEqual([true]);
    await service.whenIndexed();
    expect(service.state()).toEqual({ documents: 6, building: false, runsIn: "worker" });
    expect(sent.filter((m) => m.kind === "update").length).toBeGreaterThan(1);
    expect(states.at(-1)).toBe(false);
    expect(relpaths(await service.query("word4", big))[0]).toBe("big4.md");
  });

  it("sends the next update only once the index has taken in all but one of those sent", async () => {
    const inner = pageSearchPort();
    let applied = 0;
    const ahead: number[] = [];
    const port: SearchPort = {
      runsIn: "worker",
      post(message) {
        if (message.kind === "update") ahead.push(message.seq - applied);
        inner.post(message);
      },
      listen(receive, fail) {
        inner.listen((message) => {
          if (message.kind === "indexed") applied = message.applied;
          receive(message);
        }, fail);
      },
    };
    const service = createSearchService(() => port);
    service.reindex(Array.from({ length: 8 }, (_, k) => doc(`big${k}.md`, `word${k} ` + "filler ".repeat(200_000))));
    await service.whenIndexed();
    expect(ahead.length).toBe(8);
    expect(Math.max(...ahead)).toBe(2);
    expect(service.state().documents).toBe(8);
  });

  it("carries on in the page with everything sent when the worker fails", async () => {
    const { port, fail } = countingPort();
    const service = createSearchService(() => port);
    service.reindex(docs);
    await service.whenIndexed();
    fail();
    expect(service.state().runsIn).toBe("page");
    await service.whenIndexed();
    expect(relpaths(await service.query("deployment", docs))).toEqual(["alpha.md"]);
  });

  it("moves a big index to a fresh port once it is idle, answering alike before, during and after, and ends the old one", async () => {
    // Asked as soon as the fresh port is there, before it holds the index.
    let during: Promise<unknown> | null = null;
    const { make, made } = renewingPorts(() => queueMicrotask(() => (during = answer("trains wagon"))));
    const service = createSearchService(make, { renewAfter: { chars: 2000, ms: 0 } });
    const many = Array.from({ length: 60 }, (_, k) => doc(`n${k}.md`, `note ${k} about trains${" and wagons".repeat(k % 7)}\n`));
    service.reindex(many);
    await service.whenIndexed();
    const answer = async (q: string, list = many) => (await service.query(q, list)).map((h) => [h.doc.relpath, h.score]);
    const before = await answer("trains wagon");
    expect(before.length).toBeGreaterThan(0);
    await until(() => during !== null);
    expect(await during).toEqual(before);
    await until(() => made[0].closed);
    expect(made[1].closed).toBe(false);
    expect(await answer("wagons")).toEqual(await answer("wagons"));
    const edited = [...many.slice(1), doc("new.md", "wombats ahead\n")];
    service.reindex(edited);
    await service.whenIndexed();
    expect(await answer("wombats", edited)).toEqual([["new.md", expect.any(Number)]]);
    expect(await answer("note 0", edited)).not.toContainEqual(["n0.md", expect.any(Number)]);
    expect(service.state()).toMatchObject({ documents: 60, building: false, runsIn: "worker" });
    // A small change is no reason for another move.
    expect(made.length).toBe(2);
  });

  it("with a limit, answers the first hits of the whole answer, asking again when the list passed drops some", async () => {
    const many = Array.from({ length: 40 }, (_, k) => doc(`n${String(k).padStart(2, "0")}.md`, `release ${"note ".repeat(k)}\n`));
    const { port, sent } = countingPort();
    const service = createSearchService(() => port);
    service.reindex(many);
    await service.whenIndexed();
    const all = await service.query("release", many);
    expect(all).toHaveLength(40);
    expect(relpaths(await service.query("release", many, { limit: 5 }))).toEqual(relpaths(all.slice(0, 5)));
    // The best 30 hits lie outside the list passed: the five after them are found all the same.
    const tail = many.filter((d) => !relpaths(all.slice(0, 30)).includes(d.relpath));
    sent.length = 0;
    expect(relpaths(await service.query("release", tail, { limit: 5 }))).toEqual(relpaths(all.slice(30, 35)));
    expect(sent.filter((m) => m.kind === "query").length).toBeGreaterThan(1);
    expect(await service.query("wombat", many, { limit: 5 })).toEqual([]);
  });

  it("rejects a query aborted before it reaches the index", async () => {
    const service = await ready(docs);
    const controller = new AbortController();
    const first = service.query("release", docs);
    const second = service.query("trains", docs, { signal: controller.signal });
    controller.abort();
    await expect(second).rejects.toMatchObject({ name: "AbortError" });
    expect((await first).length).toBe(2);
  });
});
