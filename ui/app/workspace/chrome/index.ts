export { TopStrip } from "./TopStrip";
export { TopBar, WorkspaceSwitcher, AddNewMenu } from "./TopBar";
export { JobsPopover, JOBS_CLOCK_MS } from "./JobsPopover";
export { StatusLine } from "./StatusLine";
export { PaneResizer } from "./PaneResizer";
export { ADD_NEW_KINDS, addNew, openWorkspaceInNewWindow, type AddNewDeps, type AddNewKind } from "./chromeActions";
export { useChromeInputs, type ChromeInputs } from "./useChromeInputs";
export { chromeSummary, wordCount, type ChromeSummary, type Milestone } from "./chromeText";
