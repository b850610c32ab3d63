import { describe, expect, it } from "vitest";
import { afterEach, beforeEach } from "vitest";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { createShellAdapters } from "../../ui/shell/adapters";
import { createFakeHost, type FakeHost } from "../../ui/shell/testing/fakeHost";
import { JsonFiles } from "../../ui/stores/files/jsonFile";
import { createRunsFileStore } from "../../ui/stores/files/runFiles";
import {
  conversationThreadText,
  formatResponseRecord,
  formatRunDuration,
  noteScopeForLinks,
  resolveRunModel,
  responseDocumentOf,
  responseNoteBody,
  responseRecordPath,
  responseSlug,
  type UnsavedRunRecord,
} from "./runRecords";

const at = Date.UTC(2025, 0, 2, 3, 4, 5);
const record = (fields: Partial<UnsavedRunRecord> = {}): UnsavedRunRecord => ({
  id: "r1",
  promptId: "p1",
  promptTitle: "Fix: Login (beta)!",
  target: "claude-cli",
  startedAt: at,
  finishedAt: at + 1500,
  promptBody: "Do it",
  output: "",
  ...fields,
});

describe("response record names", () => {
  it("puts the UTC stamp and slug under the prompt's folder", () => {
    expect(responseRecordPath(record())).toBe("responses/p1/20250102-030405-fix-login-beta.md");
  });

  it.each([
    ["!!! ???", "response"],
    ["Ünïcødé 日本", "n-c-d"],
    ["ЖЖЖ", "response"],
    ["a".repeat(60), "a".repeat(48)],
    ["a".repeat(47) + " b", "a".repeat(47)],
  ])("responseSlug(%j) is %j", (title, slug) => {
    expect(responseSlug(title)).toBe(slug);
  });
});

describe("formatResponseRecord", () => {
  const head = (extra: string[] = [], status = "ok") =>
    [
      "---",
      "type: notes",
      'title: "Fix: Login (beta)! — response"',
      "promptId: p1",
      "target: claude-cli",
      ...extra,
      `startedAt: ${at}`,
      `finishedAt: ${at + 1500}`,
      `status: ${status}`,
      "---",
      "",
      "# Fix: Login (beta)!",
      "",
    ].join("\n");

  it.each([
    ["neither output nor error", {}, "_No output._\n", "ok"],
    ["output only, trailing space dropped", { output: "Done.\n\n  " }, "Done.\n", "ok"],
    ["error and output", { error: "exit 1", output: "half" }, "> **Run failed**\n\n```\nexit 1\n```\n\nhalf\n", "error"],
    ["error and no output", { error: "exit 1" }, "> **Run failed**\n\n```\nexit 1\n```\n", "error"],
  ])("%s", (_name, fields, body, status) => {
    expect(formatResponseRecord(record(fields))).toBe(head([], status) + "\n" + body);
  });

  it("lists planning links release first, usage and latency, and escapes the title as JSON", () => {
    const text = formatResponseRecord(
      record({
        promptTitle: 'Say "hi"\\',
        taskId: "t",
        todoId: "s",
        featureId: "f",
        releaseId: "rel",
        model: "m",
        usage: { inputTokens: 3, outputTokens: 4 },
        latencyMs: 9,
        output: "x",
      }),
    );
    expect(text).toContain('title: "Say \\"hi\\"\\\\ — response"\n');
    expect(text).toContain(
      "target: claude-cli\nreleaseId: rel\nfeatureId: f\ntaskId: t\ntodoId: s\nmodel: m\ninputTokens: 3\noutputTokens: 4\nlatencyMs: 9\nstartedAt:",
    );
  });

  describe("through the runs file store", () => {
    let host: FakeHost;
    beforeEach(() => {
      host = createFakeHost();
      host.install();
    });
    afterEach(() => host.dispose());

    it("writes the document at the record's path and the record first in runs.json", async () => {
      const ws = host.folder("proj");
      host.grant(ws);
      const store = createRunsFileStore(new JsonFiles(createShellAdapters().fs), responseDocumentOf);
      const saved = { ...record({ output: "ok" }), relpath: responseRecordPath(record()) };
      await store.append(ws, saved);
      expect(readFileSync(join(ws, saved.relpath), "utf8")).toBe(formatResponseRecord(saved));
      expect(await store.list(ws)).toEqual([saved]);
    });
  });
});

describe("note and thread texts", () => {
  it("responseNoteBody shows the prompt and either the failure or the output", () => {
    expect(responseNoteBody({ promptBody: " ", output: "", error: undefined })).toBe(
      "## Prompt\n\n_(empty prompt)_\n\n## Response\n\n_No output._",
    );
    expect(responseNoteBody({ promptBody: "P", output: "ignored", error: "bad" })).toBe(
      "## Prompt\n\nP\n\n## Response\n\n> **Run failed**\n\n```\nbad\n```",
    );
  });

  it("conversationThreadText numbers earlier runs and ends ready for the current step", () => {
    expect(conversationThreadText([])).toBe("");
    expect(
      conversationThreadText([
        { promptTitle: "One", promptBody: " first ", output: " answer " },
        { promptTitle: "Two", promptBody: "", output: "x", error: "died" },
      ]),
    ).toBe(
      [
        "# Earlier in this conversation",
        "",
        "## Step 1: One",
        "",
        "**Prompt:**",
        "",
        "first",
        "",
        "**Response:**",
        "",
        "answer",
        "",
        "## Step 2: Two",
        "",
        "**Prompt:**",
        "",
        "_(empty)_",
        "",
        "**Response:**",
        "",
        "> Run failed",
        "",
        "```",
        "died",
        "```",
        "",
        "---",
        "",
        "# Current step",
        "",
      ].join("\n"),
    );
  });
});

describe("what a record takes from its card", () => {
  const settings = { model: "", apiModel: "claude-x", geminiModel: "g", lmStudioModel: "", ollamaModel: "llama" };
  it.each([
    ["api", undefined, "claude-x"],
    ["api", "  mine  ", "mine"],
    ["api", "   ", "claude-x"],
    ["ollama", undefined, "llama"],
    ["lmstudio", undefined, undefined],
    ["claude-cli", undefined, undefined],
    ["copy", undefined, undefined],
  ])("resolveRunModel(%s, %j)", (target, override, model) => {
    expect(resolveRunModel(target, override, settings)).toBe(model);
  });

  it.each([
    [{ taskId: "t", featureId: "f" }, { scopeType: "task", scopeRef: "t" }],
    [{ featureId: "f", releaseId: "r" }, { scopeType: "feature", scopeRef: "f" }],
    [{ releaseId: "r" }, { scopeType: "release", scopeRef: "r" }],
    [{}, { scopeType: "product", scopeRef: "" }],
  ])("noteScopeForLinks(%j)", (links, scope) => {
    expect(noteScopeForLinks(links)).toEqual(scope);
  });
});

it.each([
  [950, "950ms"],
  [12_340, "12.3s"],
  [61_000, "1m 1s"],
  [119_600, "2m 0s"],
])("formatRunDuration(%d) is %s", (ms, text) => {
  expect(formatRunDuration(ms)).toBe(text);
});
