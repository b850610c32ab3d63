import { describe, expect, it, vi } from "vitest";
import { fakeServerPerTest, nodeHttpFetch } from "../testing/fakeHttp";
import { createAnthropicApiSender, createGeminiSender } from "./providerApis";

const { serve, current } = fakeServerPerTest();

describe("api", () => {
  const sender = (apiKey: string, model = "", url = current().url, timeoutMs?: number) =>
    createAnthropicApiSender(nodeHttpFetch, () => ({ apiKey, model }), { baseUrl: url, timeoutMs });

  it("posts the payload with the key and returns the text blocks", async () => {
    const s = await serve({
      status: 200,
      body: {
        content: [
          { type: "text", text: "first" },
          { type: "tool_use", text: "ignored" },
          { type: "text", text: "" },
          { type: "text", text: "second" },
        ],
        usage: { input_tokens: 12, output_tokens: 7 },
      },
    });
    const result = await sender("  sk-ant-test  ").send({ payload: "hello", workspacePath: "" });
    expect(result).toEqual({ output: "first\nsecond", exitCode: 0, usage: { inputTokens: 12, outputTokens: 7 } });
    const [req] = s.requests;
    expect([req.method, req.url]).toEqual(["POST", "/v1/messages"]);
    expect(req.headers).toMatchObject({
      "content-type": "application/json",
      "x-api-key": "sk-ant-test",
      "anthropic-version": "2023-06-01",
      "anthropic-dangerous-direct-browser-access": "true",
    });
    expect(req.body).toBe('{"model":"claude-sonnet-4-6","max_tokens":8192,"messages":[{"role":"user","content":"hello"}]}');
  });

  it.each([
    ["", "", "claude-sonnet-4-6"],
    [" claude-opus-4-6 ", "", "claude-opus-4-6"],
    ["claude-opus-4-6", " opus ", "opus"],
  ])("asks setting %j with override %j for model %j", async (setting, override, model) => {
    const s = await serve({ status: 200, body: {} });
    const result = await sender("k", setting).send({ payload: "p", workspacePath: "", model: override });
    expect(result.output).toBe("");
    expect(JSON.parse(s.requests[0].body).model).toBe(model);
  });

  it.each([
    [{ status: 500, body: {} }, "API 500: request failed"],
    [{ status: 401, body: { error: { message: "invalid x-api-key" } } }, "API 401: invalid x-api-key"],
    [{ status: 200, body: "<html>", raw: true }, /JSON/],
  ] as const)("turns reply %j into error %s", async (reply, error) => {
    await serve(reply);
    const result = await sender("k").send({ payload: "p", workspacePath: "" });
    expect(result.output).toBe("");
    expect(result.error).toMatch(error);
    expect(result.exitCode).toBeUndefined();
  });

  it("takes an echoed key out of the error text", async () => {
    await serve({ status: 400, body: { error: { message: "bad key sk-ant-secret-123" } } });
    const result = await sender("sk-ant-secret-123").send({ payload: "p", workspacePath: "" });
    expect(result.error).toBe("API 400: bad key ••••");
  });

  it("needs a key and sends nothing without one", async () => {
    const fetchFn = vi.fn(nodeHttpFetch);
    const s = createAnthropicApiSender(fetchFn, () => ({ apiKey: "  ", model: "" }));
    expect(await s.available()).toBe(false);
    expect(await s.send({ payload: "p", workspacePath: "" })).toEqual({
      output: "",
      error: "Set your Anthropic API key in Settings → Integrations.",
    });
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it("stops a request by its run id, and gives up on one that never answers", async () => {
    await serve("hang");
    const s = sender("k");
    const pending = s.send({ payload: "p", workspacePath: "", runId: "run-1" });
    await vi.waitFor(() => expect(current().requests).toHaveLength(1));
    await s.cancel!("run-1");
    expect(await pending).toEqual({ output: "", error: "Stopped." });
    const timedOut = await sender("k", "", current().url, 100).send({ payload: "p", workspacePath: "" });
    expect(timedOut.error).toBe("No answer within 1 second; the request was stopped.");
  });
});

describe("gemini", () => {
  const sender = (apiKey: string, model = "") =>
    createGeminiSender(nodeHttpFetch, () => ({ apiKey, model }), { baseUrl: `${current().url}/v1beta` });

  it("posts the payload to the model's path and joins the parts", async () => {
    const s = await serve({
      status: 200,
      body: {
        candidates: [{ content: { parts: [{ text: "  Hel" }, {}, { text: "lo  " }] } }, { content: { parts: [{ text: "other" }] } }],
        usageMetadata: { promptTokenCount: 3, candidatesTokenCount: 2 },
      },
    });
    const result = await sender(" AIza-key ").send({ payload: "hi", workspacePath: "" });
    expect(result).toEqual({ output: "Hello", exitCode: 0, usage: { inputTokens: 3, outputTokens: 2 } });
    const [req] = s.requests;
    expect([req.method, req.url]).toEqual(["POST", "/v1beta/models/gemini-2.0-flash:generateContent"]);
    expect(req.headers).toMatchObject({ "content-type": "application/json", "x-goog-api-key": "AIza-key" });
    expect(JSON.parse(req.body)).toEqual({ contents: [{ role: "user", parts: [{ text: "hi" }] }] });
  });

  it.each([
    ["models/gemini-1.5-pro", "", "gemini-1.5-pro"],
    ["gemini-1.5-pro", "opus", "opus"],
    ["../../v1/files?key=x#", "", "..%2F..%2Fv1%2Ffiles%3Fkey%3Dx%23"],
  ])("requests setting %j with override %j as path model %j", async (setting, override, inPath) => {
    const s = await serve({ status: 200, body: {} });
    await sender("k", setting).send({ payload: "p", workspacePath: "", model: override });
    expect(s.requests[0].url).toBe(`/v1beta/models/${inPath}:generateContent`);
  });

  it.each([
    [{ status: 403, body: { error: { message: "API key not valid" } } }, "Gemini 403: API key not valid"],
    [{ status: 500, body: [] }, "Gemini 500: request failed"],
  ] as const)("turns reply %j into error %s", async (reply, error) => {
    await serve(reply);
    expect(await sender("k").send({ payload: "p", workspacePath: "" })).toEqual({ output: "", error });
  });

  it("needs a key", async () => {
    await serve({ status: 200, body: {} });
    expect((await sender("").send({ payload: "p", workspacePath: "" })).error).toBe(
      "Set your Gemini API key in Settings → Integrations.",
    );
    expect(current().requests).toEqual([]);
  });
});
