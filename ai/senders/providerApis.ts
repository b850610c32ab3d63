// The two model-provider APIs, each called with the user's key. The Anthropic API
// goes through the page's own fetch, Gemini through the shell's HTTP client.

import type { HttpFetch } from "../ports";
import {
  createHttpRunTable,
  HTTP_SEND_TIMEOUT_MS,
  intOrAbsent,
  pick,
  readJson,
  redact,
  textOr,
} from "./httpRuns";
import { failed, messageOf, type Sender, type SenderResult, type SenderUsage } from "./types";

export interface AnthropicApiSettings {
  apiKey: string;
  model: string;
  maxTokens?: number;
}

export interface GeminiSettings {
  apiKey: string;
  model: string;
}

export interface HttpSenderOptions {
  /** Replaces the service's address; tests point it at a local fake. */
  baseUrl?: string;
  timeoutMs?: number;
}

export const ANTHROPIC_API_BASE = "https://api.anthropic.com";
export const GEMINI_API_BASE = "https://generativelanguage.googleapis.com/v1beta";

interface KeyedCall {
  fetchFn: HttpFetch;
  key: string;
  url: string;
  headers: Record<string, string>;
  body: unknown;
  runId: string | undefined;
  timeoutMs: number;
  /** Reads a 2xx reply. */
  onOk(body: unknown): { output: string; usage: SenderUsage };
  /** The error text of any other status. */
  onStatus(status: number, body: unknown): string;
}

// One POST of a JSON body, the reply read whole. Every failure resolves as an error
// text with the key taken out, since that text ends up in toasts and run records.
async function postKeyed(call: KeyedCall, runs: ReturnType<typeof createHttpRunTable>): Promise<SenderResult> {
  try {
    const { status, ok, body } = await runs.run(call.runId, call.timeoutMs, async (signal) => {
      const res = await call.fetchFn(call.url, {
        method: "POST",
        headers: call.headers,
        body: JSON.stringify(call.body),
        signal,
      });
      return { status: res.status, ok: res.status >= 200 && res.status < 300, body: await readJson(res) };
    });
    if (!ok) return failed(redact(call.onStatus(status, body), call.key));
    const { output, usage } = call.onOk(body);
    return { output, exitCode: 0, usage };
  } catch (e) {
    return failed(redact(messageOf(e), call.key));
  }
}

export function createAnthropicApiSender(
  fetchFn: HttpFetch,
  getSettings: () => AnthropicApiSettings,
  options: HttpSenderOptions = {},
): Sender {
  const runs = createHttpRunTable();
  return {
    id: "api",
    label: "Anthropic API",
    available: async () => getSettings().apiKey.trim() !== "",
    async send(req) {
      const s = getSettings();
      const key = s.apiKey.trim();
      if (!key) return failed("Set your Anthropic API key in Settings → Integrations.");
      return postKeyed(
        {
          fetchFn,
          key,
          url: `${options.baseUrl ?? ANTHROPIC_API_BASE}/v1/messages`,
          headers: {
            "content-type": "application/json",
            "x-api-key": key,
            "anthropic-version": "2023-06-01",
            "anthropic-dangerous-direct-browser-access": "true",
          },
          body: {
            model: req.model?.trim() || s.model.trim() || "claude-sonnet-4-6",
            max_tokens: s.maxTokens ?? 8192,
            messages: [{ role: "user", content: req.payload }],
          },
          runId: req.runId,
          timeoutMs: options.timeoutMs ?? HTTP_SEND_TIMEOUT_MS,
          onOk(body) {
            const blocks = pick(body, "content");
            const texts = Array.isArray(blocks)
              ? blocks.filter((b) => pick(b, "type") === "text").map((b) => textOr(pick(b, "text"), ""))
              : [];
            return {
              output: texts.filter((t) => t !== "").join("\n"),
              usage: {
                inputTokens: intOrAbsent(pick(body, "usage", "input_tokens")),
                outputTokens: intOrAbsent(pick(body, "usage", "output_tokens")),
              },
            };
          },
          onStatus: (status, body) => `API ${status}: ${textOr(pick(body, "error", "message"), "request failed")}`,
        },
        runs,
      );
    },
    async cancel(runId) {
      runs.cancel(runId);
    },
  };
}

export function createGeminiSender(
  fetchFn: HttpFetch,
  getSettings: () => GeminiSettings,
  options: HttpSenderOptions = {},
): Sender {
  const runs = createHttpRunTable();
  return {
    id: "gemini",
    label: "Gemini API",
    available: async () => getSettings().apiKey.trim() !== "",
    async send(req) {
      const s = getSettings();
      const key = s.apiKey.trim();
      if (!key) return failed("Set your Gemini API key in Settings → Integrations.");
      const model = (req.model?.trim() || s.model.trim() || "gemini-2.0-flash").replace(/^models\//, "");
      return postKeyed(
        {
          fetchFn,
          key,
          // The model name is user text; encoded, it stays one path segment.
          url: `${options.baseUrl ?? GEMINI_API_BASE}/models/${encodeURIComponent(model)}:generateContent`,
          headers: { "content-type": "application/json", "x-goog-api-key": key },
          body: { contents: [{ role: "user", parts: [{ text: req.payload }] }] },
          runId: req.runId,
          timeoutMs: options.timeoutMs ?? HTTP_SEND_TIMEOUT_MS,
          onOk(body) {
            const parts = pick(body, "candidates", 0, "content", "parts");
            const texts = Array.isArray(parts) ? parts.map((p) => textOr(pick(p, "text"), "")) : [];
            return {
              output: texts.join("").trim(),
              usage: {
                inputTokens: intOrAbsent(pick(body, "usageMetadata", "promptTokenCount")),
                outputTokens: intOrAbsent(pick(body, "usageMetadata", "candidatesTokenCount")),
              },
            };
          },
          onStatus: (status, body) => `Gemini ${status}: ${textOr(pick(body, "error", "message"), "request failed")}`,
        },
        runs,
      );
    },
    async cancel(runId) {
      runs.cancel(runId);
    },
  };
}
