// Context windows and list prices of the models a prompt can go to, and the
// number formats the send figures are shown in.

export interface ModelSpec {
  contextWindow: number;
  inputUsdPerMTok?: number;
  outputUsdPerMTok?: number;
}

export interface ContextFit {
  window: number;
  fraction: number;
  over: boolean;
}

const DEFAULT_SPEC: ModelSpec = { contextWindow: 200_000 };
const ONE_MILLION = 1_000_000;

// First match wins, so the families come before the catch-all "gemini" row.
const MODEL_ROWS: ReadonlyArray<{ pattern: RegExp; spec: ModelSpec }> = [
  { pattern: /claude.*opus/i, spec: { contextWindow: 200_000, inputUsdPerMTok: 15, outputUsdPerMTok: 75 } },
  { pattern: /claude.*sonnet/i, spec: { contextWindow: 200_000, inputUsdPerMTok: 3, outputUsdPerMTok: 15 } },
  { pattern: /claude.*haiku/i, spec: { contextWindow: 200_000, inputUsdPerMTok: 0.8, outputUsdPerMTok: 4 } },
  { pattern: /gemini.*flash/i, spec: { contextWindow: ONE_MILLION, inputUsdPerMTok: 0.075, outputUsdPerMTok: 0.3 } },
  { pattern: /gemini.*pro/i, spec: { contextWindow: ONE_MILLION, inputUsdPerMTok: 1.25, outputUsdPerMTok: 5 } },
  { pattern: /gemini/i, spec: { contextWindow: ONE_MILLION, inputUsdPerMTok: 0.075, outputUsdPerMTok: 0.3 } },
];

// Long-context variants are named "[1m]" or with a "-1m"/"_1m" suffix word.
const ONE_MILLION_MARKER = /\[1m\]|[-_]1m\b/i;

/** The window and prices of a model name; unknown or blank names get 200,000 tokens and no prices. */
export function modelSpecFor(name: string | null | undefined): ModelSpec {
  const trimmed = (name ?? "").trim();
  if (!trimmed) return { ...DEFAULT_SPEC };
  const row = MODEL_ROWS.find((r) => r.pattern.test(trimmed));
  const spec: ModelSpec = { ...(row ? row.spec : DEFAULT_SPEC) };
  if (ONE_MILLION_MARKER.test(trimmed)) spec.contextWindow = ONE_MILLION;
  return spec;
}

/** Estimated cost in US dollars, unrounded; null when the model has no prices. */
export function modelCostUsd(name: string | null | undefined, inputTokens: number, outputTokens: number): number | null {
  const spec = modelSpecFor(name);
  if (spec.inputUsdPerMTok === undefined && spec.outputUsdPerMTok === undefined) return null;
  return ((spec.inputUsdPerMTok ?? 0) * inputTokens) / 1_000_000 + ((spec.outputUsdPerMTok ?? 0) * outputTokens) / 1_000_000;
}

/** How a token count fits the model's window; exactly full is not over. */
export function fit(tokens: number, model: string | null | undefined): ContextFit {
  const window = modelSpecFor(model).contextWindow;
  return { window, fraction: window === 0 ? 0 : tokens / window, over: tokens > window };
}

const TOKEN_FORMAT = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** A token figure: the nearest integer with en-US digit grouping. */
export function formatTokens(tokens: number): string {
  return TOKEN_FORMAT.format(Math.round(tokens));
}

/** "—" without prices; four decimals below one cent, two from one cent on. */
export function formatCostUsd(cost: number | null): string {
  if (cost === null) return "—";
  return "$" + cost.toFixed(cost < 0.01 ? 4 : 2);
}

/** Milliseconds below one second, else seconds with one decimal. */
export function formatLatencyMs(ms: number): string {
  if (ms < 1000) return `${Math.round(ms)}ms`;
  return `${(ms / 1000).toFixed(1)}s`;
}
