export type IntegrationGroupKey = "anthropic" | "google" | "local" | "general";

export interface IntegrationDescriptor {
  id: string;
  name: string;
  description: string;
  /** A descriptor without a group counts as `general`. */
  group?: string;
  /** False: the integration cannot be switched off. */
  toggleable?: boolean;
}

export interface IntegrationGroup {
  key: string;
  label: string;
  hint?: string;
  items: IntegrationDescriptor[];
}

/** The seven targets in registration order. */
export const integrationDescriptors: readonly IntegrationDescriptor[] = [
  {
    id: "copy",
    name: "Clipboard",
    description: "Copy the assembled payload to paste into any tool. Always available.",
    group: "general",
    toggleable: false,
  },
  {
    id: "claude-cli",
    name: "Claude CLI",
    description: "Run prompts headlessly through the local Claude Code CLI — captures the response in the card.",
    group: "anthropic",
  },
  {
    id: "claude-terminal",
    name: "Claude (Terminal)",
    description:
      "Opens a new Terminal in the project, starts Claude, and runs the prompt interactively. Uses the Claude CLI settings above.",
    group: "anthropic",
  },
  {
    id: "api",
    name: "Claude API",
    description: "Send prompts to Anthropic's Messages API with your own key. Returns text only.",
    group: "anthropic",
  },
  {
    id: "gemini",
    name: "Gemini API",
    description: "Send prompts to Google's Gemini API with your own key. Returns text only.",
    group: "google",
  },
  {
    id: "lmstudio",
    name: "LM Studio",
    description: "Use a local model served by LM Studio. Fully offline; powers in-editor Assist.",
    group: "local",
  },
  {
    id: "ollama",
    name: "Ollama",
    description: "Use a local model served by Ollama. Fully offline; connect to pick from your pulled models.",
    group: "local",
  },
];

export const integrationGroups: ReadonlyArray<{ key: IntegrationGroupKey; label: string; hint: string }> = [
  { key: "anthropic", label: "Anthropic · Claude", hint: "Run Claude through the local CLI, a terminal, or the API." },
  { key: "google", label: "Google · Gemini", hint: "Send prompts to Gemini with your own API key." },
  { key: "local", label: "Local models", hint: "Models that run entirely on your machine — fully offline." },
  { key: "general", label: "General", hint: "Provider-agnostic targets, always available." },
];

/** Groups in display order: known keys in table order, then others by first occurrence. */
export function groupIntegrations(descriptors: readonly IntegrationDescriptor[]): IntegrationGroup[] {
  const byKey = new Map<string, IntegrationDescriptor[]>();
  for (const d of descriptors) {
    const key = d.group || "general";
    const items = byKey.get(key) ?? [];
    items.push(d);
    byKey.set(key, items);
  }
  const known = integrationGroups.filter((g) => byKey.has(g.key)).map((g) => ({ ...g, items: byKey.get(g.key)! }));
  const knownKeys = new Set<string>(integrationGroups.map((g) => g.key));
  const others = [...byKey]
    .filter(([key]) => !knownKeys.has(key))
    .map(([key, items]): IntegrationGroup => ({ key, label: "Other", items }));
  return [...known, ...others];
}
