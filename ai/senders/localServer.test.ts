import { describe, expect, it, vi } from "vitest";
import { fakeServerPerTest, nodeHttpFetch } from "../testing/fakeHttp";
import {
  checkLocalServerUrl,
  createLmStudioSender,
  createOllamaSender,
  localServerBaseUrl,
  LM_STUDIO,
} from "./localServer";

const { serve, current } = fakeServerPerTest();

const makers = { lmstudio: createLmStudioSender, ollama: createOllamaSender };

describe("localServerBaseUrl", () => {
  it.each([
    ["http://localhost:1234/", "http://localhost:1234/v1"],
    ["http://localhost:1234/v1/", "http://localhost:1234/v1"],
    [" http://localhost:1234/v1/// ", "http://localhost:1234/v1"],
    ["   ", LM_STUDIO.defaultUrl],
    ["http://localhost:1234/V1", "http://localhost:1234/V1/v1"],
    ["http://127.0.0.1:9000/api", "http://127.0.0.1:9000/api/v1"],
  ])("%j → %j", (setting, base) => {
    expect(localServerBaseUrl(setting, LM_STUDIO.defaultUrl)).toBe(base);
  });
});

describe("checkLocalServerUrl", () => {
  it.each([
    ["http://localhost:1234/v1", true],
    ["https://127.0.0.1:8443/v1", true],
    ["http://[::1]:11434/v1", true],
    ["http://LOCALHOST:1234/v1", true],
    ["http://192.168.1.10:1234/v1", false],
    ["http://localhost.example.com/v1", false],
    ["http://127.0.0.1.example.com/v1", false],
    ["http://user@evil.example:1234/v1", false],
    ["file:///etc/passwd/v1", false],
    ["ftp://localhost/v1", false],
    ["localhost:1234/v1", false],
    ["not a url/v1", false],
  ])("%s is local: %s", (url, ok) => {
    expect(checkLocalServerUrl(url, "LM Studio") === null).toBe(ok);
  });
});

describe.each(["lmstudio", "ollama"] as const)("%s", (id) => {
  const sender = (baseUrl: string, model = "", timeoutMs?: number) =>
    makers[id](nodeHttpFetch, () => ({ baseUrl, model }), { timeoutMs });
  const name = id === "lmstudio" ? "LM Studio" : "Ollama";

  it("lists the server's model ids in its order", async () => {
    const s = await serve({ status: 200, body: { data: [{ id: "b-model" }, { id: "a-model" }, { name: "no id" }] } });
    expect(await sender(`${s.url}/`).listModels!()).toEqual(["b-model", "a-model"]);
    expect([s.requests[0].method, s.requests[0].url]).toEqual(["GET", "/v1/models"]);
    expect(s.requests[0].headers["content-type"]).toBeUndefined();
  });

  it("fails the listing on a non-2xx status", async () => {
    const s = await serve({ status: 503, body: {} });
    await expect(sender(s.url).listModels!()).rejects.toThrow(`${name} responded 503`);
  });

  it("posts one non-streaming chat and returns the content untrimmed", async () => {
    const s = await serve({
      status: 200,
      body: { choices: [{ message: { content: "  answer\n" } }], usage: { prompt_tokens: 9, completion_tokens: 4 } },
    });
    const result = await sender(s.url, "setting-model").send({ payload: "question", workspacePath: "", model: " opus " });
    expect(result).toEqual({ output: "  answer\n", exitCode: 0, usage: { inputTokens: 9, outputTokens: 4 } });
    const [req] = s.requests;
    expect([req.method, req.url, req.headers["content-type"]]).toEqual(["POST", "/v1/chat/completions", "application/json"]);
    expect(req.body).toBe('{"model":"opus","messages":[{"role":"user","content":"question"}],"stream":false}');
  });

  it("asks for a model before sending anything", async () => {
    const s = await serve({ status: 200, body: {} });
    const result = await sender(s.url, "  ").send({ payload: "q", workspacePath: "" });
    expect(result).toEqual({ output: "", error: `Select an ${name} model in Settings → AI integrations.` });
    expect(s.requests).toEqual([]);
  });

  it("refuses an address off this computer before sending anything", async () => {
    const fetchFn = vi.fn(nodeHttpFetch);
    const s = makers[id](fetchFn, () => ({ baseUrl: "http://10.0.0.5:1234", model: "m" }));
    expect((await s.send({ payload: "q", workspacePath: "" })).error).toMatch(/only on this computer/);
    await expect(s.listModels!()).rejects.toThrow(/only on this computer/);
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it("adds the server hint to an unparsable page", async () => {
    const s = await serve({ status: 200, body: "<!doctype html><p>hi</p>", raw: true });
    const { error } = await sender(s.url, "m").send({ payload: "q", workspacePath: "" });
    expect(error).toMatch(/JSON/);
    expect(error).toMatch(id === "lmstudio" ? / — is LM Studio's local server running\?$/ : / — is Ollama running\? Start it with `ollama serve`\.$/);
  });

  it("stops a chat by its run id, and gives up on a server that never answers", async () => {
    const s = await serve("hang");
    const one = sender(s.url, "m");
    const pending = one.send({ payload: "q", workspacePath: "", runId: "r" });
    await vi.waitFor(() => expect(s.requests).toHaveLength(1));
    await one.cancel!("r");
    expect(await pending).toEqual({ output: "", error: "Stopped." });
    const late = await sender(s.url, "m", 50).send({ payload: "q", workspacePath: "" });
    expect(late.error).toMatch(/^No answer within 1 second; the request was stopped\. — /);
  });
});

describe("chat failures", () => {
  it.each([
    ["lmstudio", 404, { error: "Failed to load model \"m\"" }, "LM Studio couldn't load “m”. Pick a different model in Settings → LM Studio — this one may need a backend that isn't installed."],
    ["lmstudio", 400, { error: { message: "No module named 'mlx'" } }, "LM Studio couldn't load “m”. Pick a different model in Settings → LM Studio — this one may need a backend that isn't installed."],
    ["lmstudio", 404, { error: { message: "model does not exist" } }, "LM Studio has no model “m”. Choose one in Settings → LM Studio (click Reconnect)."],
    ["lmstudio", 500, { error: "boom" }, "LM Studio 500: boom"],
    ["lmstudio", 500, {}, "LM Studio 500: request failed"],
    ["ollama", 500, { error: { message: "model 'm' not found, try pulling it first" } }, "Ollama has no model “m”. Pull it with `ollama pull m`, or pick another in Settings → Ollama (click Reconnect)."],
    ["ollama", 404, {}, "Ollama has no model “m”. Pull it with `ollama pull m`, or pick another in Settings → Ollama (click Reconnect)."],
    ["ollama", 400, { error: "bad request" }, "Ollama 400: bad request"],
  ] as const)("%s %i %j → %s", async (id, status, body, error) => {
    await serve({ status, body });
    const result = await makers[id](nodeHttpFetch, () => ({ baseUrl: current().url, model: "m" })).send({ payload: "q", workspacePath: "" });
    expect(result).toEqual({ output: "", error });
  });
});
