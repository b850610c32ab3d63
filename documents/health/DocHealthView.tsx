// The Analyze tool "Doc health": entry cards to the graph and the duplicates, and the orphan list.
import { useMemo, useRef, type ReactNode } from "react";
import { VirtualList } from "../../ui/shell/VirtualList";
import type { Doc } from "../model/doc";
import { orphans } from "../links/graph";
import { formatCount, Icon } from "../graph/viewKit";

export function DocHealthView(props: {
  docs: readonly Doc[];
  onOpenDoc: (doc: Doc) => void;
  onOpenGraph: () => void;
  onOpenDuplicates: () => void;
}) {
  const { docs } = props;
  const lonely = useMemo(() => orphans(docs), [docs]);
  const scroller = useRef<HTMLDivElement>(null);
  return (
    <div className="tool-view">
      <div className="tool-scroll" ref={scroller}>
        <div className="tool-inner wide">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Analyze</div>
              <h1 className="tool-title">Doc health</h1>
              <div className="tool-sub">Structure and upkeep across your {formatCount(docs.length)} docs.</div>
            </div>
          </div>
          <div className="dh-cards">
            <HealthCard icon="network" title="Wikilink graph" onClick={props.onOpenGraph}>
              See how docs connect through <code>[[links]]</code>.
            </HealthCard>
            <HealthCard icon="copy" title="Duplicate content" onClick={props.onOpenDuplicates}>
              Find near-identical passages across docs.
            </HealthCard>
          </div>
          <section className="dash-card">
            <div className="dash-card-head">
              <span className="dash-card-title">Orphan docs</span>
              <span className="dash-card-count">{formatCount(lonely.length)}</span>
            </div>
            {docs.length === 0 ? (
              <div className="dash-empty">No docs yet.</div>
            ) : lonely.length === 0 ? (
              <div className="dash-empty">Every doc is linked — no orphans.</div>
            ) : (
              <>
                <div className="dh-hint">These docs neither link to nor are linked from any other doc.</div>
                <VirtualList
                  className="dtasks"
                  items={lonely}
                  scrollRef={scroller}
                  estimate={36}
                  renderItem={(doc) => (
                    <button type="button" key={doc.relpath} className="dtask-row" onClick={() => props.onOpenDoc(doc)}>
                      <span className="dtask-box">
                        <Icon name="file-text" />
                      </span>
                      <span className="dtask-title">{doc.title || doc.name}</span>
                      <span className="dash-ptag">{doc.type}</span>
                    </button>
                  )}
                />
              </>
            )}
          </section>
        </div>
      </div>
    </div>
  );
}

function HealthCard(props: { icon: string; title: string; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" className="dh-card" onClick={props.onClick}>
      <span className="dh-card-ic">
        <Icon name={props.icon} />
      </span>
      <span className="dh-card-body">
        <span className="dh-card-title">{props.title}</span>
        <span className="dh-card-sub">{props.children}</span>
      </span>
    </button>
  );
}
