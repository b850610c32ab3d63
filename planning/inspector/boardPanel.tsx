// The Board tab planning adds to the documents' inspector. The board's code is a piece of its
// own, loaded when the tab is first drawn, so the first window load does not carry it.
import { lazy, Suspense } from "react";
import type { InspectorPanelContribution } from "../../documents";
import type { TaskBoardPanelProps } from "./TaskBoardPanel";

const TaskBoardPanel = lazy(() => import("./TaskBoardPanel").then((m) => ({ default: m.TaskBoardPanel })));

/** The Board tab, opening what its rows name through `opens`. */
export function taskBoardInspectorPanel(opens: TaskBoardPanelProps): InspectorPanelContribution {
  return {
    id: "board",
    icon: "columns",
    label: "Board",
    render: () => (
      <Suspense fallback={null}>
        <TaskBoardPanel {...opens} />
      </Suspense>
    ),
  };
}
