// The OpenAI-compatible chat endpoints of the two local model servers: one design,
// two profiles that differ in defaults and in how they word failures.

import type { HttpFetch } from "../ports";
import {
  createHttpRunTable,
  HTTP_LIST_TIMEOUT_MS,
  HTTP_SEND_TIMEOUT_MS,
  intOrAbsent,
  pick,
  readJson,
  RunAborted,
  textOr,
} from "./httpRuns";
import { failed, messageOf, type Sender } from "./types";

export interface LocalServerSettings {
  baseUrl: string;
  model: string;
}

export interface LocalServerProfile {
  id: string;
  label: string;
  providerName: string;
  defaultUrl: string;
  missingModel: string;
  chatFailure(status: number, text: string, model: string): string;
  networkHint: string;
}

const containsAny = (text: string, needles: string[]) => {
  const lower = text.toLowerCase();
  return needles.some((n) => lower.includes(n));
};

export const LM_STUDIO: LocalServerProfile = {
  id: "lmstudio",
  label: "LM Studio (local)",
  providerName: "LM Studio",
  defaultUrl: "http://127.0.0.1:1234/v1",
  missingModel: "Select an LM Studio model in Settings → AI integrations.",
  chatFailure(status, text, model) {
    if (containsAny(text, ["failed to load model", "no module named", "not supported"])) {
      return `LM Studio couldn't load “${model}”. Pick a different model in Settings → LM Studio — this one may need a backend that isn't installed.`;
    }
    if (status === 404) return `LM Studio has no model “${model}”. Choose one in Settings → LM Studio (click Reconnect).`;
    return `LM Studio ${status}: ${text}`;
  },
  networkHint: "is LM Studio's local server running?",
};

export const OLLAMA: LocalServerProfile = {
  id: "ollama",
  label: "Ollama (local)",
  providerName: "Ollama",
  defaultUrl: "http://127.0.0.1:11434/v1",
  missingModel: "Select an Ollama model in Settings → AI integrations.",
  chatFailure(status, text, model) {
    if (status === 404 || containsAny(text, ["not found", "no such model", "try pulling"])) {
      return `Ollama has no model “${model}”. Pull it with \`ollama pull ${model}\`, or pick another in Settings → Ollama (click Reconnect).`;
    }
    return `Ollama ${status}: ${text}`;
  },
  networkHint: "is Ollama running? Start it with `ollama serve`.",
};

/** The setting trimmed, trailing slashes removed, the default when empty, "/v1" appended when missing. */
export function localServerBaseUrl(setting: string, defaultUrl: string): string {
  const base = setting.trim().replace(/\/+$/, "");
  if (!base) return defaultUrl;
  return base.endsWith("/v1") ? base : `${base}/v1`;
}

const LOOPBACK_HOSTS = new Set(["localhost", "127.0.0.1", "[::1]"]);

/**
 * Local servers are reached only on this computer: the address must be http or
 * https on a loopback host. Gives the refusal text, or null when the address is fine.
 */
export function checkLocalServerUrl(base: string, providerName: string): string | null {
  let url: URL;
  try {
    url = new URL(base);
  } catch {
    url = new URL("invalid:");
  }
  const local = (url.protocol === "http:" || url.protocol === "https:") && LOOPBACK_HOSTS.has(url.hostname);
  return local
    ? null
    : `${providerName} is reached only on this computer: use an http or https address on localhost, 127.0.0.1 or [::1] (got “${base}”).`;
}

const is2xx = (status: number) => status >= 200 && status < 300;

export function createLocalServerSender(
  profile: LocalServerProfile,
  httpFetch: HttpFetch,
  getSettings: () => LocalServerSettings,
  options: { timeoutMs?: number; listTimeoutMs?: number } = {},
): Sender {
  const runs = createHttpRunTable();
  const base = () => localServerBaseUrl(getSettings().baseUrl, profile.defaultUrl);

  return {
    id: profile.id,
    label: profile.label,
    available: async () => true,
    async listModels() {
      const url = base();
      const refused = checkLocalServerUrl(url, profile.providerName);
      if (refused) throw new Error(refused);
      const body = await runs.run(undefined, options.listTimeoutMs ?? HTTP_LIST_TIMEOUT_MS, async (signal) => {
        const res = await httpFetch(`${url}/models`, { method: "GET", signal });
        if (!is2xx(res.status)) throw new Error(`${profile.providerName} responded ${res.status}`);
        return readJson(res);
      });
      const data = pick(body, "data");
      return Array.isArray(data) ? data.map((m) => pick(m, "id")).filter((id): id is string => typeof id === "string") : [];
    },
    async send(req) {
      const model = req.model?.trim() || getSettings().model.trim();
      if (!model) return failed(profile.missingModel);
      const url = base();
      const refused = checkLocalServerUrl(url, profile.providerName);
      if (refused) return failed(refused);
      try {
        const { status, body } = await runs.run(req.runId, options.timeoutMs ?? HTTP_SEND_TIMEOUT_MS, async (signal) => {
          const res = await httpFetch(`${url}/chat/completions`, {
            method: "POST",
            headers: { "content-type": "application/json" },
            body: JSON.stringify({ model, messages: [{ role: "user", content: req.payload }], stream: false }),
            signal,
          });
          return { status: res.status, body: await readJson(res) };
        });
        if (!is2xx(status)) {
          const error = pick(body, "error");
          const text = typeof error === "string" ? textOr(error, "request failed") : textOr(pick(error, "message"), "request failed");
          return failed(profile.chatFailure(status, text, model));
        }
        const content = pick(body, "choices", 0, "message", "content");
        return {
          output: typeof content === "string" ? content : "",
          exitCode: 0,
          usage: {
            inputTokens: intOrAbsent(pick(body, "usage", "prompt_tokens")),
            outputTokens: intOrAbsent(pick(body, "usage", "completion_tokens")),
          },
        };
      } catch (e) {
        if (e instanceof RunAborted && e.reason === "cancelled") return failed(e.message);
        return failed(`${messageOf(e)} — ${profile.networkHint}`);
      }
    },
    async cancel(runId) {
      runs.cancel(runId);
    },
  };
}

export const createLmStudioSender = (
  httpFetch: HttpFetch,
  getSettings: () => LocalServerSettings,
  options?: { timeoutMs?: number; listTimeoutMs?: number },
) => createLocalServerSender(LM_STUDIO, httpFetch, getSettings, options);

export const createOllamaSender = (
  httpFetch: HttpFetch,
  getSettings: () => LocalServerSettings,
  options?: { timeoutMs?: number; listTimeoutMs?: number },
) => createLocalServerSender(OLLAMA, httpFetch, getSettings, options);
