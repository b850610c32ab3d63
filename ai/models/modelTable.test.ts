import { describe, expect, it } from "vitest";
import { fit, formatCostUsd, formatLatencyMs, formatTokens, modelCostUsd, modelSpecFor } from "./modelTable";

describe("modelSpecFor", () => {
  it.each([
    ["claude-opus-4-6", 200_000, 15, 75],
    ["  Claude-Sonnet-4-6 ", 200_000, 3, 15],
    ["claude-3-5-haiku", 200_000, 0.8, 4],
    ["gemini-2.0-flash", 1_000_000, 0.075, 0.3],
    ["gemini-1.5-pro", 1_000_000, 1.25, 5],
    ["gemini-exp", 1_000_000, 0.075, 0.3],
    ["opus", 200_000, undefined, undefined],
    ["", 200_000, undefined, undefined],
    [undefined, 200_000, undefined, undefined],
    // The long-context marker widens the window and keeps the row's prices.
    ["claude-sonnet-4-6[1m]", 1_000_000, 3, 15],
    ["claude-opus-4-6-1m", 1_000_000, 15, 75],
    ["sonnet_1M", 1_000_000, undefined, undefined],
    ["llama-1m-instruct", 1_000_000, undefined, undefined],
    ["llama-1mx", 200_000, undefined, undefined],
    ["model1m", 200_000, undefined, undefined],
  ])("%j → window %i, prices %s/%s", (name, window, input, output) => {
    expect(modelSpecFor(name)).toEqual({
      contextWindow: window,
      ...(input === undefined ? {} : { inputUsdPerMTok: input, outputUsdPerMTok: output }),
    });
  });

  it("does not hand out the table's own rows", () => {
    modelSpecFor("claude-opus-4-6[1m]");
    expect(modelSpecFor("claude-opus-4-6").contextWindow).toBe(200_000);
  });
});

describe("modelCostUsd and fit", () => {
  it.each([
    ["claude-sonnet-4-6", 1_000_000, 1_000_000, 18],
    ["claude-sonnet-4-6", 1000, 500, 0.0105],
    ["gemini-2.0-flash", 2_000_000, 0, 0.15],
    ["opus", 1000, 1000, null],
  ])("%s with %i in and %i out costs %s", (name, input, output, cost) => {
    const c = modelCostUsd(name, input, output);
    if (cost === null) expect(c).toBeNull();
    else expect(c).toBeCloseTo(cost, 10);
  });

  it.each([
    [200_000, "claude-sonnet-4-6", { window: 200_000, fraction: 1, over: false }],
    [250_000, "claude-sonnet-4-6", { window: 200_000, fraction: 1.25, over: true }],
    [250_000, "gemini-2.0-flash", { window: 1_000_000, fraction: 0.25, over: false }],
    [0, undefined, { window: 200_000, fraction: 0, over: false }],
  ])("%i tokens against %s", (tokens, model, expected) => {
    expect(fit(tokens, model)).toEqual(expected);
  });
});

describe("formats", () => {
  it.each([
    [null, "—"],
    [0, "$0.0000"],
    [0.0035, "$0.0035"],
    [0.01, "$0.01"],
    [12.345, "$12.35"],
  ])("cost %s shows %s", (cost, text) => {
    expect(formatCostUsd(cost)).toBe(text);
  });

  it.each([
    [0, "0ms"],
    [999, "999ms"],
    [1000, "1.0s"],
    [12_345, "12.3s"],
  ])("latency %i shows %s", (ms, text) => {
    expect(formatLatencyMs(ms)).toBe(text);
  });

  it.each([
    [1234567.4, "1,234,567"],
    [999.5, "1,000"],
  ])("tokens %f show %s", (n, text) => {
    expect(formatTokens(n)).toBe(text);
  });
});
