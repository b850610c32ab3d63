// The vocabularies of the assistant program's options, and the checks that keep a
// stored or per-prompt value from turning into a different command-line option.

export const permissionModes = ["plan", "default", "acceptEdits", "bypassPermissions"] as const;
export type PermissionMode = (typeof permissionModes)[number];

export const modelOverrideChoices: ReadonlyArray<{ value: string; label: string }> = [
  { value: "", label: "Default (Settings)" },
  { value: "opus", label: "Opus" },
  { value: "sonnet", label: "Sonnet" },
  { value: "haiku", label: "Haiku" },
];

/** "Default (Settings)" and the permission modes; a stored mode outside the list stays offered. */
export function permissionChoices(current: string): ReadonlyArray<{ value: string; label: string }> {
  const modes = [{ value: "", label: "Default (Settings)" }, ...permissionModes.map((m) => ({ value: m, label: m }))];
  return modes.some((choice) => choice.value === current) ? modes : [...modes, { value: current, label: current }];
}

/** A headless run cannot answer approval questions, so the asking modes become acceptEdits. */
export function nonInteractivePermissionMode(mode: string): string {
  return mode === "plan" || mode === "default" ? "acceptEdits" : mode;
}

export function isPermissionMode(mode: string): mode is PermissionMode {
  return (permissionModes as readonly string[]).includes(mode);
}

// Model aliases and ids such as "sonnet", "claude-opus-4-6" or "opus[1m]": they must
// not begin with "-" (it would be read as another option) nor hold white space.
const MODEL_NAME = /^[A-Za-z0-9][A-Za-z0-9._:@/[\]-]{0,199}$/;

export function isAssistantModelName(model: string): boolean {
  return MODEL_NAME.test(model);
}

/** The error text for a value outside its allowed form, or null when both are fine. */
export function checkAssistantOptions(mode: string, model: string): string | null {
  if (!isPermissionMode(mode)) {
    return `“${mode}” is not a permission mode. Choose plan, default, acceptEdits or bypassPermissions in Settings → AI integrations.`;
  }
  if (model && !isAssistantModelName(model)) {
    return `“${model}” is not a valid model name for Claude. Use a name such as sonnet or claude-sonnet-4-6.`;
  }
  return null;
}
