// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { buildDoc } from "../../documents/model/doc";
import "../tokens/loadForTests";
import { createTokenCounter } from "../tokens/tokenCounter";
import { computeStats } from "../context/stats";
import type { SendFlow } from "./sendFlow";
import { createSendService, type SendResult } from "./sendService";
import { SendView } from "./SendView";
import { MarkdownView } from "../../documents/editor/MarkdownView";

afterEach(cleanup);

const counter = createTokenCounter();
const service = createSendService({
  counter,
  composer: { stats: (docs) => computeStats(docs, (t) => counter.count(t)) },
  sender: () => undefined,
});
const docs = ["plans/roadmap.md", "notes/alpha.md", "notes/beta.md"].map((relpath) =>
  buildDoc({ path: `/ws/${relpath}`, relpath, raw: `# ${relpath}\n\nSome words about ${relpath}.` }),
);
const settings = { defaultTarget: "api", model: "", apiModel: "claude-sonnet-4-6", geminiModel: "", lmStudioModel: "", ollamaModel: "" };
const senders = [
  { id: "copy", label: "Copy" },
  { id: "claude-cli", label: "Claude CLI" },
  { id: "api", label: "Anthropic API" },
];

function setup(onSend: SendFlow = vi.fn(async () => null)) {
  render(
    <SendView
      productDocs={docs}
      service={service}
      onSend={onSend}
      senders={senders}
      isEnabled={() => true}
      settings={settings}
      workspaceOpen
      renderStats={(stats) => <div data-testid="stats">{stats.docs.length} in stats</div>}
      Markdown={MarkdownView}
    />,
  );
  const sendButton = () => screen.getByRole("button", { name: /Send/ });
  const type = (text: string) => fireEvent.change(screen.getByLabelText("Prompt"), { target: { value: text } });
  return { onSend, sendButton, type };
}

const tick = (relpath: string) => fireEvent.click(screen.getByRole("checkbox", { name: relpath }));

describe("SendView", () => {
  it("keeps Send off for a blank prompt and sends the ticked documents in list order", async () => {
    const { onSend, sendButton, type } = setup();
    type("   \n ");
    expect(sendButton()).toHaveProperty("disabled", true);
    type("Plan the release");
    tick("notes/beta.md");
    tick("plans/roadmap.md");
    expect(screen.getByText("tokens · 0.0% of 200K window · 2 docs")).toBeTruthy();
    expect(screen.getByTestId("stats").textContent).toBe("2 in stats");
    await act(async () => fireEvent.click(sendButton()));
    expect(onSend).toHaveBeenCalledWith({
      prompt: "Plan the release",
      docs: [docs[0], docs[2]],
      target: "api",
      modelOverride: "",
      modeOverride: "",
    });
  });

  it("shows Sending… once and then the result", async () => {
    let finish!: (r: SendResult) => void;
    const onSend = vi.fn<SendFlow>(() => new Promise((resolve) => (finish = resolve)));
    const { sendButton, type } = setup(onSend);
    type("Go");
    fireEvent.click(sendButton());
    fireEvent.click(sendButton());
    expect(sendButton().textContent).toBe("Sending…");
    expect(onSend).toHaveBeenCalledTimes(1);
    await act(async () => finish({ output: "**Bold** answer", inputTokens: 1234, outputTokens: 5, costUsd: 0.0035, latencyMs: 999 }));
    expect(screen.getByText("1,234 tok")).toBeTruthy();
    expect(screen.getByText("$0.0035")).toBeTruthy();
    expect(screen.getByText("999ms")).toBeTruthy();
    expect(screen.getByText("Bold").tagName).toBe("STRONG");
  });

  it.each([
    [{ output: "", error: "HTTP 401", inputTokens: 1, outputTokens: 0, costUsd: null, latencyMs: 1000 }, "HTTP 401"],
    [{ output: "", inputTokens: 1, outputTokens: 0, costUsd: null, latencyMs: 1000 }, "Sent — this target returns no inline text."],
  ])("shows the error or the empty-answer note", async (result, text) => {
    const { sendButton, type } = setup(vi.fn(async () => result));
    type("Go");
    await act(async () => fireEvent.click(sendButton()));
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.getByText("—")).toBeTruthy();
    expect(screen.getByText("1.0s")).toBeTruthy();
  });

  it("filters, selects and clears only the filtered documents", () => {
    setup();
    tick("plans/roadmap.md");
    const filter = screen.getByLabelText("Filter documents");
    fireEvent.change(filter, { target: { value: " notes " } });
    fireEvent.click(screen.getByRole("button", { name: "Select all" }));
    expect(screen.getByText(/· 3 docs$/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clear all" }));
    expect(screen.getByText(/· 1 doc$/)).toBeTruthy();
    fireEvent.change(filter, { target: { value: "zzz " } });
    expect(screen.getByText("No documents match “zzz”.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /all$/ })).toBeNull();
  });

  it("offers the permission mode only for the assistant program, keeping a chosen one", () => {
    setup();
    expect(screen.queryByLabelText("Permission mode")).toBeNull();
    const target = screen.getByLabelText("Target");
    fireEvent.change(target, { target: { value: "claude-cli" } });
    fireEvent.change(screen.getByLabelText("Permission mode"), { target: { value: "acceptEdits" } });
    fireEvent.change(target, { target: { value: "copy" } });
    fireEvent.change(target, { target: { value: "claude-cli" } });
    expect(screen.getByLabelText("Permission mode")).toHaveProperty("value", "acceptEdits");
  });
});

describe("SendView's target chooser", () => {
  it("marks a target whose program is missing and shows the reason while it is chosen", async () => {
    const missing = "'claude' was not found. Set its path in Settings.";
    const withReasons = [
      { id: "copy", label: "Copy", unavailableReason: async () => null },
      { id: "claude-cli", label: "Claude CLI", unavailableReason: async () => missing },
    ];
    render(
      <SendView
        productDocs={docs}
        service={service}
        onSend={vi.fn(async () => null)}
        senders={withReasons}
        isEnabled={() => true}
        settings={{ ...settings, defaultTarget: "claude-cli" }}
        workspaceOpen
        renderStats={() => null}
        Markdown={MarkdownView}
      />,
    );
    expect(await screen.findByRole("note")).toHaveProperty("textContent", ` ${missing}`);
    expect(screen.getByText("Claude CLI (unavailable)")).toBeTruthy();
    expect(screen.queryByText("Copy (unavailable)")).toBeNull();
  });
});
