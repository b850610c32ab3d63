// The three panes of the documents layout, until the library, editor and inspector views join
// the build. The editor pane shows the open document read-only, so opening one is visible.
import { Suspense, useState, type ReactNode } from "react";
import type { Doc } from "../../../documents";
import { LazyBacklinksPanel } from "./lazyViews";

export function InspectorStandIn(props: {
  docs: readonly Doc[];
  activeRelpath: string | null;
  onOpenDoc: (doc: Doc) => void;
  history: ReactNode;
}) {
  const [tab, setTab] = useState<"links" | "history">("links");
  return (
    <aside className="inspector" data-view="InspectorPanel">
      <div className="insp-tabs">
        {(["links", "history"] as const).map((t) => (
          <button key={t} type="button" className={t === tab ? "insp-tab on" : "insp-tab"} onClick={() => setTab(t)}>
            {t === "links" ? "Links" : "History"}
          </button>
        ))}
      </div>
      <div className="insp-scroll">
        {tab === "links" ? (
          <Suspense fallback={null}>
            <LazyBacklinksPanel docs={props.docs} activeRelpath={props.activeRelpath} onOpenDoc={props.onOpenDoc} />
          </Suspense>
        ) : (
          props.history
        )}
      </div>
    </aside>
  );
}
