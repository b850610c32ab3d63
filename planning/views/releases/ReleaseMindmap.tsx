// The Mindmap tab: the release, its features and their tasks as columns of node buttons
// joined by curves, with the done-tasks and high-priority filters.
import { useEffect, useMemo, useRef, useState } from "react";
import type { Feature, Release, Task } from "../../model/records";
import { treeStateLabels } from "../../model/vocabularies";
import { filterTree, releaseTree, type ReleaseTreeNode } from "../../rules/progress";
import { Icon } from "../../../ui/shell/icons";
import { priorityDotColors as priorityColors } from "../prefs/display";
import { flattenMindmap, layoutMindmap, linkPath, type LaidOutNode } from "./mindmapLayout";

export interface ReleaseMindmapProps {
  release: Release;
  features: readonly Feature[];
  tasks: readonly Task[];
  onOpenFeature?: (featureId: string) => void;
  onOpenTask?: (taskId: string) => void;
}

export function MindmapLink({ parent, node }: { parent: LaidOutNode; node: LaidOutNode }) {
  return <path d={linkPath(parent, node)} fill="none" className={`rmm-link state-${node.state}`} />;
}

export function MindmapNode({ node, onOpen }: { node: LaidOutNode; onOpen?: () => void }) {
  const title = node.title === "" ? "Untitled" : node.title;
  return (
    <button
      type="button"
      className={`rmm-node rmm-${node.type} state-${node.state}`}
      style={{ position: "absolute", left: node.x, top: node.y - node.h / 2, width: node.w, minHeight: node.h }}
      data-tip={treeStateLabels[node.state]}
      disabled={!onOpen}
      onClick={onOpen}
    >
      <span className="rmm-dot" data-prio={node.priority}>
        {node.state === "done" && <Icon name="check" size={10} />}
      </span>
      <span className="rmm-title">{title}</span>
      {node.progress.total > 0 && <span className="rmm-badge">{`${node.progress.done}/${node.progress.total}`}</span>}
    </button>
  );
}

/** The map area's width, followed through a resize observer that goes away with the view. */
function useMeasuredWidth() {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    setWidth(el.clientWidth);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(el.clientWidth));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return { ref, width };
}

export function ReleaseMindmap({ release, features, tasks, onOpenFeature, onOpenTask }: ReleaseMindmapProps) {
  const [showDone, setShowDone] = useState(true);
  const [highOnly, setHighOnly] = useState(false);
  const { ref, width } = useMeasuredWidth();
  const tree = useMemo(() => releaseTree(release, features, tasks), [release, features, tasks]);
  const shown = useMemo(() => filterTree(tree, { showDone, highPriorityOnly: highOnly }), [tree, showDone, highOnly]);
  const layout = useMemo(() => (width > 0 ? layoutMindmap(shown, width) : null), [shown, width]);
  const flat = useMemo(() => (layout ? flattenMindmap(layout.root) : []), [layout]);

  const openOf = (node: ReleaseTreeNode) => {
    if (node.type === "feature" && onOpenFeature) return () => onOpenFeature(node.id);
    if (node.type === "task" && onOpenTask) return () => onOpenTask(node.id);
    return undefined;
  };
  const hadAny = tree.children.length > 0;

  return (
    <div className="rel-detail-card rel-mindmap-card">
      {hadAny && (
        <div className="rel-mindmap-filters">
          <span>Show</span>
          <button
            type="button"
            className={showDone ? "active" : ""}
            aria-pressed={showDone}
            data-tip={showDone ? "Hide done tasks" : "Show done tasks"}
            onClick={() => setShowDone(!showDone)}
          >
            <Icon name="check" size={12} /> Done tasks
          </button>
          <button
            type="button"
            className={highOnly ? "active" : ""}
            aria-pressed={highOnly}
            data-tip={highOnly ? "Show all priorities" : "High priority only"}
            onClick={() => setHighOnly(!highOnly)}
          >
            <span className="prio-dot" style={{ background: priorityColors.high }} /> High priority only
          </button>
        </div>
      )}
      <div className="rel-mindmap-wrap" ref={ref}>
        {shown.children.length === 0 ? (
          <p className="tool-empty-line">
            {hadAny
              ? "Nothing matches the current filters — adjust the toggles above."
              : "No features or tasks on this release yet — add some to see the mindmap."}
          </p>
        ) : (
          layout && (
            <div className="rel-mindmap" style={{ position: "relative", height: layout.height, width: layout.width }}>
              <svg className="rel-mindmap-links" width={layout.width} height={layout.height} aria-hidden="true">
                {flat.map(({ node, parent }) => parent && <MindmapLink key={node.id} parent={parent} node={node} />)}
              </svg>
              {flat.map(({ node }) => (
                <MindmapNode key={node.id} node={node} onOpen={openOf(node)} />
              ))}
            </div>
          )
        )}
      </div>
      {shown.children.length > 0 && (
        <div className="rel-mindmap-legend">
          <span>Priority</span>
          <span className="prio-dot" style={{ background: priorityColors.high }} /> High
          <span className="prio-dot" style={{ background: priorityColors.med }} /> Medium
          <span className="prio-dot" style={{ background: priorityColors.low }} /> Low
          <span className="rmm-legend-done">
            <Icon name="check" size={10} />
          </span>{" "}
          Done
        </div>
      )}
    </div>
  );
}
