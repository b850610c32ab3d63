import type { PromptTemplate } from "./types";

/** The five built-in templates that are part of the UI; none has a category. */
export const corePromptTemplates: readonly PromptTemplate[] = Object.freeze([
  {
    id: "feature",
    name: "Add a feature",
    description: "Implement a new feature in the project.",
    kind: "feature",
    body: [
      "Add the following feature to this project: **{{feature}}**.",
      "",
      "Details / acceptance criteria:",
      "{{details}}",
      "",
      "Keep changes small and consistent with the existing code style. When done, summarise what changed in one paragraph.",
    ].join("\n"),
    variables: [
      { name: "feature", label: "Feature" },
      { name: "details", label: "Details / acceptance", default: "" },
    ],
    builtin: true,
  },
  {
    id: "fix",
    name: "Fix a bug",
    description: "Diagnose and fix a bug.",
    kind: "fix",
    body: [
      "There is a bug: {{problem}}",
      "",
      "Reproduction:",
      "{{repro}}",
      "",
      "Find the root cause, fix it, and explain the fix briefly. Don't introduce unrelated changes.",
    ].join("\n"),
    variables: [
      { name: "problem", label: "Problem" },
      { name: "repro", label: "How to reproduce", default: "" },
    ],
    builtin: true,
  },
  {
    id: "refactor",
    name: "Refactor",
    description: "Refactor code without changing behaviour.",
    kind: "refactor",
    body: "Refactor {{target}} to {{goal}}. Preserve behaviour exactly; do not change the public API. Note anything risky.",
    variables: [
      { name: "target", label: "What to refactor" },
      { name: "goal", label: "Goal", default: "improve readability" },
    ],
    builtin: true,
  },
  {
    id: "test",
    name: "Write tests",
    description: "Add tests for code.",
    kind: "test",
    body: "Write thorough tests for {{target}}, covering the main paths and edge cases. Follow the existing test conventions in the project.",
    variables: [{ name: "target", label: "What to test" }],
    builtin: true,
  },
  {
    id: "explain",
    name: "Explain",
    description: "Explain how something works (read-only).",
    kind: "explain",
    body: "Explain how {{target}} works, including the key files and the data flow. Do not change any code.",
    variables: [{ name: "target", label: "What to explain" }],
    builtin: true,
  },
]);
