// The product note format that response notes are written in. The capture subsystem owns
// notes; until it exports its helpers these two stand here, to the same format.
// TODO: import `notesFolder` and `newNoteText` from the notes owner once it exports them.

export function notesFolder(docRoot: string): string {
  const root = docRoot.replace(/[/\\]+$/, "");
  return root ? `${root}/notes` : "notes";
}

export interface NewNote {
  title: string;
  body: string;
  now: number | string;
  scopeType?: string;
  scopeRef?: string;
  tag?: string;
  promptId?: string;
  release?: string;
}

export function newNoteText(note: NewNote): string {
  const title = note.title.replace(/"/g, "").replace(/[\r\n]+/g, " ").trim();
  const scope = note.scopeType || (note.release ? "release" : "product");
  const ref = scope === "product" ? "" : (note.scopeRef ?? "");
  const lines = ["---", `title: "${title}"`, "type: notes", `created: ${note.now}`, "archived: false", `scope: ${scope}`];
  if (ref) lines.push(`scopeRef: ${ref}`);
  lines.push(`tag: ${note.tag || "research"}`);
  if (note.promptId) lines.push(`promptId: ${note.promptId}`);
  if (scope === "release" && ref) lines.push(`release: ${ref}`);
  lines.push("---", "", note.body);
  return lines.join("\n") + "\n";
}
