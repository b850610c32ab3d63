// The palette's command list, in its fixed order. The hints are display text only.
import type { PaletteCommand } from "./paletteRows";

export interface CommandActions {
  goToTool(tool: string): void;
  newFile(): void;
  newWindow(): void;
  compose(): void;
  graph(): void;
  duplicates(): void;
  flow(): void;
  prompts(): void;
  docTemplates(): void;
  promptTemplates(): void;
  settings(): void;
  help(): void;
  snapshot(): void;
  commit(): void;
}

/** "Commit changes…" is listed only while the workspace's git branch is known. */
export function paletteCommands(actions: CommandActions, gitBranch: string | null): PaletteCommand[] {
  const go = (id: string, title: string, icon: string, hint: string, tool: string): PaletteCommand => ({
    id,
    title,
    icon,
    hint,
    run: () => actions.goToTool(tool),
  });
  const list: PaletteCommand[] = [
    go("go-home", "Go to Home", "layout-dashboard", "⌘1", "dashboard"),
    go("go-roadmap", "Go to Roadmap", "rocket", "Plan", "releases"),
    go("go-features", "Go to Features", "columns", "Plan", "features"),
    go("go-tasks", "Go to Tasks", "square-check", "Plan", "tasks"),
    go("go-ideas", "Go to Ideas", "lightbulb", "Plan", "inbox"),
    go("go-notes", "Go to Notes", "book", "Plan", "notes"),
    go("go-documents", "Go to Documents", "file-text", "Build", "docs"),
    go("go-design", "Go to Design", "monitor", "Build", "design"),
    go("go-overview", "Go to Overview", "pie-chart", "Analyze", "overview"),
    go("go-today", "Go to Today", "sun", "Analyze", "today"),
    go("go-activity", "Go to Activity", "bell", "Analyze", "notifications"),
    go("go-runs", "Go to Runs", "history", "Analyze", "runs"),
    go("go-dochealth", "Go to Doc health", "flask", "Analyze", "dochealth"),
    { id: "new", title: "New file…", icon: "plus", hint: "⌘N", run: actions.newFile },
    { id: "new-window", title: "New window", icon: "external", hint: "⇧⌘N", run: actions.newWindow },
    { id: "compose", title: "Compose context", icon: "sparkles", hint: "assemble docs", run: actions.compose },
    { id: "graph", title: "Open flow / graph view", icon: "network", run: actions.graph },
    { id: "duplicates", title: "Find duplicate content", icon: "copy", hint: "compare docs", run: actions.duplicates },
    { id: "flow", title: "Generate flow document", icon: "network", hint: "Flow.md", run: actions.flow },
    { id: "prompts", title: "Open prompts", icon: "send", hint: "queue & run", run: actions.prompts },
    go("send", "Send a prompt", "message-square", "compose & measure", "send"),
    go("timeline", "Open run timeline", "history", "progress", "runs"),
    { id: "doc-templates", title: "Manage doc templates", icon: "file-text", run: actions.docTemplates },
    { id: "prompt-templates", title: "Manage prompt templates", icon: "send", run: actions.promptTemplates },
    { id: "settings", title: "Open settings", icon: "settings", hint: "⌘,", run: actions.settings },
    { id: "help", title: "Help & documentation", icon: "book", hint: "F1", run: actions.help },
    { id: "snapshot", title: "Save snapshot", icon: "save", hint: "⌘S", run: actions.snapshot },
  ];
  if (gitBranch !== null) list.push({ id: "commit", title: "Commit changes…", icon: "git-branch", run: actions.commit });
  return list;
}
