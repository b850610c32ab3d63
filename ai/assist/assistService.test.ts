import { afterEach, describe, expect, it, vi } from "vitest";
import { createLmStudioSender } from "../senders/localServer";
import type { Sender, SenderResult } from "../senders/types";
import { nodeHttpFetch, startFakeServer, type FakeServer } from "../testing/fakeHttp";
import {
  assistOutputRule,
  buildAssistPrompt,
  createAssistService,
  documentRoleLine,
  promptRoleLine,
  stripCodeFence,
  type AssistRequest,
} from "./assistService";

const req = (over: Partial<AssistRequest>): AssistRequest => ({ action: "improve", text: "", mode: "doc", ...over });

describe("buildAssistPrompt", () => {
  it.each([
    [
      req({ action: "custom", text: "Some text", instruction: "  " }),
      `${documentRoleLine}\n\nApply this instruction to the text below: improve it. ${assistOutputRule}\n\n<text>\nSome text\n</text>`,
    ],
    [
      req({ action: "generate", mode: "prompt" }),
      `${promptRoleLine}\n\nWrite the content described here: the topic provided. ${assistOutputRule}`,
    ],
    [
      req({ action: "generate", text: "   ", instruction: " a test plan " }),
      `${documentRoleLine}\n\nWrite the content described here: a test plan. ${assistOutputRule}`,
    ],
    [
      req({ action: "generate", text: "Draft", instruction: " add examples " }),
      `${documentRoleLine}\n\nContinue or expand the text below. add examples ${assistOutputRule}\n\n<text>\nDraft\n</text>`,
    ],
    [
      req({ action: "shorten", text: "\n\n  keep my blank lines\n\n", mode: "other" }),
      `${documentRoleLine}\n\nMake the text below more concise while keeping its key meaning. ${assistOutputRule}\n\n<text>\n\n\n  keep my blank lines\n\n\n</text>`,
    ],
  ])("builds %j", (request, prompt) => {
    expect(buildAssistPrompt(request)).toBe(prompt);
  });
});

describe("stripCodeFence", () => {
  it.each([
    ["```markdown\n# Title\n\nbody\n```", "# Title\n\nbody"],
    ["  ```\n  inner  \n```  ", "inner"],
    ["```\nbefore\n```js\ncode\n```\nafter\n```", "before\n```js\ncode\n```\nafter"],
    ["Here you go:\n```\nx\n```", "Here you go:\n```\nx\n```"],
    ["```\n\n```", ""],
    ["  plain  ", "plain"],
  ])("%j → %j", (reply, text) => {
    expect(stripCodeFence(reply)).toBe(text);
  });
});

describe("AssistService", () => {
  const fake = (result: SenderResult): Sender => ({
    id: "lmstudio",
    label: "LM Studio (local)",
    available: async () => true,
    send: vi.fn(async () => result),
  });

  it.each([
    [undefined, true, "LM Studio is not configured."],
    [fake({ output: "x" }), false, "The LM Studio integration is turned off — enable it in Settings → Integrations."],
    [fake({ output: "", error: "server down" }), true, "server down"],
    [fake({ output: "```\n\n```", exitCode: 0 }), true, "The model returned an empty response."],
    [fake({ output: "  \n ", exitCode: 0 }), true, "The model returned an empty response."],
  ])("rejects %#", async (sender, on, message) => {
    const service = createAssistService({ getSender: () => sender, getWorkspacePath: () => "/ws", isEnabled: () => on });
    await expect(service.run(req({ text: "t" }))).rejects.toThrow(message);
    if (sender && !on) expect(sender.send).not.toHaveBeenCalled();
  });

  it("sends the prompt with the workspace and no overrides, and unwraps the fence", async () => {
    const sender = fake({ output: "```md\nBetter text\n```", exitCode: 0 });
    const service = createAssistService({ getSender: () => sender, getWorkspacePath: () => "/ws" });
    expect(await service.run(req({ text: "text" }))).toBe("Better text");
    expect(sender.send).toHaveBeenCalledWith({ payload: buildAssistPrompt(req({ text: "text" })), workspacePath: "/ws" });
  });

  describe("over the LM Studio sender", () => {
    let server: FakeServer;
    afterEach(() => server.close());

    it("rejects with the sender's missing-model text and sends nothing", async () => {
      server = await startFakeServer(() => ({ status: 200, body: {} }));
      const sender = createLmStudioSender(nodeHttpFetch, () => ({ baseUrl: server.url, model: "" }));
      const service = createAssistService({ getSender: () => sender, getWorkspacePath: () => "" });
      await expect(service.run(req({ text: "t" }))).rejects.toThrow("Select an LM Studio model in Settings → AI integrations.");
      expect(server.requests).toEqual([]);
    });
  });
});
