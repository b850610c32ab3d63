import { describe, expect, it } from "vitest";
import { loadPromptLibrary } from "./referenceLibrary";
import { referencePromptTemplates } from "./promptLibrary";

const doc = (title: string, category: string) =>
  `---\ntitle: "${title}"\ntype: prompts\nstatus: reference\ncategory: "${category}"\nsource: "S"\nccVersion: 1.0.2\ntags: [claude-code, skill]\ndescription: "About ${title}"\n---\n\n  Body of ${title} {{x}}\n`;

describe("loadPromptLibrary", () => {
  it("builds read-only templates sorted by category, then name", () => {
    const list = loadPromptLibrary({
      "/content/cc-prompts/skill-b.md": doc("Skill: B", "Skills"),
      "/content/cc-prompts/skill-a.md": doc("Skill: A", "Skills"),
      "/content/cc-prompts/agent-prompt-z.md": doc("Agent Prompt: Z", "Agent prompts"),
    });
    expect(list.map((t) => t.id)).toEqual(["cc:agent-prompt-z", "cc:skill-a", "cc:skill-b"]);
    expect(list[1]).toEqual({
      id: "cc:skill-a",
      name: "Skill: A",
      description: "About Skill: A",
      kind: "custom",
      category: "Skills",
      body: "Body of Skill: A {{x}}",
      variables: [],
      builtin: true,
    });
  });

  it.each([
    ["no frontmatter", "  just text \n", { name: "skill-x", description: "", category: "Claude Code", body: "just text" }],
    ["a numeric title", "---\ntitle: 2024\n---\nb", { name: "skill-x" }],
  ])("falls back for %s", (_case, text, expected) => {
    expect(loadPromptLibrary({ "/content/cc-prompts/skill-x.md": text })[0]).toMatchObject(expected);
  });

  it("loads the bundled set (possibly empty) once, all built-in", () => {
    const list = referencePromptTemplates();
    expect(referencePromptTemplates()).toBe(list);
    expect(list.every((t) => t.builtin && t.id.startsWith("cc:"))).toBe(true);
  });
});
