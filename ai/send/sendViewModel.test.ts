import { describe, expect, it } from "vitest";
import { fit } from "../models/modelTable";
import { filterDocs, selectedDocs, sendMeter, targetOptions, toggleAllFiltered } from "./sendViewModel";

const doc = (relpath: string) => ({ relpath, name: relpath.split("/").pop()! });
const docs = ["plans/a.md", "notes/b.md", "notes/c.md"].map(doc);

describe("selection", () => {
  it("keeps the list's order, not the order of ticking", () => {
    expect(selectedDocs(docs, ["notes/c.md", "plans/a.md", "gone.md"]).map((d) => d.relpath)).toEqual(["plans/a.md", "notes/c.md"]);
  });

  it.each([
    ["adds the missing filtered paths after the selection", "notes", ["plans/a.md", "notes/c.md"], ["plans/a.md", "notes/c.md", "notes/b.md"]],
    ["clears only the filtered paths when all are selected", "NOTES ", ["notes/b.md", "plans/a.md", "notes/c.md"], ["plans/a.md"]],
    ["matches relpaths as well as names", "plans/", [], ["plans/a.md"]],
  ])("%s", (_name, filter, selection, expected) => {
    expect(toggleAllFiltered(filterDocs(docs, filter), selection)).toEqual(expected);
  });
});

describe("meter", () => {
  it.each([
    ["sonnet, under the window", 50_000, "claude-sonnet-4-6", 1, "tokens · 25.0% of 200K window · 1 doc", null],
    ["gemini names a 1000K window", 10_000, "gemini-2.0-flash", 2, "tokens · 1.0% of 1000K window · 2 docs", null],
    ["over: capped at 100 and warned", 250_000, "opus", 0, "tokens · 100.0% of 200K window · 0 docs", "Exceeds the opus context window by 50,000 tokens."],
    ["over with no model", 200_001, undefined, 3, "tokens · 100.0% of 200K window · 3 docs", "Exceeds the model context window by 1 tokens."],
  ])("%s", (_name, tokens, model, n, label, warning) => {
    const meter = sendMeter(tokens, fit(tokens, model), model, n);
    expect(meter.label).toBe(label);
    expect(meter.warning).toBe(warning);
    expect(meter.percent).toBeLessThanOrEqual(100);
  });
});

describe("targets", () => {
  const senders = [
    { id: "copy", label: "Copy" },
    { id: "api", label: "Anthropic API" },
    { id: "ollama", label: "Ollama" },
  ];
  const off = (id: string) => id !== "api" && id !== "ollama";
  it.each([
    ["hides switched-off senders", "copy", ["Copy"]],
    ["keeps the current one, marked", "api", ["Copy", "Anthropic API (off)"]],
    ["shows a current target with no sender", "gone", ["Copy", "gone"]],
  ])("%s", (_name, current, labels) => {
    expect(targetOptions(senders, off, current).map((o) => o.label)).toEqual(labels);
  });
});
