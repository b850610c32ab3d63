// The composer drawn from its controller's values, as a centred modal or as the side dock of
// the documents layout.
import { memo, useMemo, useState, useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { FilterField } from "../../ui/shell/FilterField";
import { Icon } from "../../ui/shell/icons";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import { VirtualList } from "../../ui/shell/VirtualList";
import type { Doc } from "../../documents";
import { filterDocs } from "../send/sendViewModel";
import { formatTokens } from "../models/modelTable";
import { TokenCounts } from "../tokens/useTokenCounts";
import { meterLabel, meterPercent } from "./composerRules";
import { ContextStatsPanel } from "./ContextStatsPanel";
import { DocPickRow } from "./DocPickRow";
import { useComposerView, type ComposerActions, type ComposerViewProps } from "./useComposerController";
import "./composer.css";

export type ComposerPlacement = "modal" | "dock";

export interface ContextComposerProps extends ComposerViewProps {
  placement: ComposerPlacement;
}

function Header(props: { subtitle: string; onClose(): void }) {
  return (
    <div className="composer-head">
      <span className="composer-icon">
        <Icon name="sparkles" size={18} />
      </span>
      <div className="composer-titles">
        <h2 className="composer-title">Compose context</h2>
        <p className="composer-subtitle">{props.subtitle}</p>
      </div>
      <span className="spacer" />
      <button type="button" className="btn btn-outline" onClick={props.onClose}>
        Close
      </button>
    </div>
  );
}

function Bundles(props: Pick<ComposerViewProps, "bundles" | "activeBundle" | "selected" | "onLoadBundle" | "onDeleteBundle" | "onSaveCurrent">) {
  return (
    <div className="composer-bundles">
      <h4 className="composer-heading">Saved bundles</h4>
      {props.bundles.length === 0 && <p className="empty-hint">No bundles yet.</p>}
      {props.bundles.map((b) => (
        <div key={b.name} className={`bundle${b.name === props.activeBundle ? " on" : ""}`}>
          <button type="button" className="bundle-load" data-tip={`${b.filePaths.length} docs`} onClick={() => props.onLoadBundle(b.name)}>
            <span className="bundle-name">{b.name}</span>
            <span className="bundle-count">{b.filePaths.length}</span>
          </button>
          <button
            type="button"
            className="bundle-delete"
            data-tip="Delete bundle"
            aria-label={`Delete bundle ${b.name}`}
            onClick={() => props.onDeleteBundle(b.name)}
          >
            ×
          </button>
        </div>
      ))}
      <button type="button" className="btn btn-outline bundle-save" disabled={props.selected.length === 0} onClick={props.onSaveCurrent}>
        Save current…
      </button>
    </div>
  );
}

// A tick changes one row's box: the other rows in view keep their element and are not drawn again.
const PickerRow = memo(function PickerRow({ doc, on, tokens, onToggle }: { doc: Doc; on: boolean; tokens: number; onToggle(relpath: string): void }) {
  return <DocPickRow doc={doc} on={on} tokens={tokens} onToggle={() => onToggle(doc.relpath)} />;
});

function Picker(props: Pick<ComposerViewProps, "docs" | "selected" | "perDocTokens" | "onToggle">) {
  const [filter, setFilter] = useState("");
  const picked = new Set(props.selected);
  const shown = useMemo(() => filterDocs(props.docs, filter), [props.docs, filter]);
  return (
    <div className="composer-picker-box">
      {props.docs.length > 0 && (
        <FilterField value={filter} onChange={setFilter} className="composer-filter" />
      )}
      {shown.length === 0 && filter.trim() !== "" && <p className="empty-hint">No documents match “{filter.trim()}”.</p>}
      <VirtualList
        className="composer-picker"
        role="list"
        items={shown}
        renderItem={(d) => (
          <PickerRow key={d.relpath} doc={d} on={picked.has(d.relpath)} tokens={props.perDocTokens.get(d.relpath) ?? 0} onToggle={props.onToggle} />
        )}
      />
    </div>
  );
}

function Footer(props: Pick<ComposerViewProps, "total" | "selected" | "onCopy" | "onHandoff">) {
  const none = props.selected.length === 0;
  return (
    <div className="composer-foot token-meter">
      <div className="token-meter-figures">
        <span className="figure">{formatTokens(props.total)}</span>{" "}
        <span className="token-meter-label">{meterLabel(props.total, props.selected.length)}</span>
      </div>
      <div className="bar">
        <div className="fill" style={{ width: `${meterPercent(props.total)}%` }} />
      </div>
      <div className="composer-actions">
        <button type="button" className="btn btn-outline" disabled={none} onClick={props.onCopy}>
          <Icon name="copy" size={14} /> Copy
        </button>
        <button type="button" className="btn-composer-go" disabled={none} onClick={props.onHandoff}>
          <Icon name="terminal" size={14} /> Hand off to agent
        </button>
      </div>
    </div>
  );
}

/** The composer in the placement the appearance preference chose; Escape closes either. */
export function ContextComposer(props: ContextComposerProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useEscapeKey(props.onClose);
  const [statsOpen, setStatsOpen] = useState(false);
  // The statistics draw their long lists against the box they scroll in.
  const statsScroll = useRef<HTMLDivElement>(null);

  if (props.placement === "dock") {
    return (
      <aside className="composer-dock" data-view="ContextComposer">
        <Header subtitle={`${props.selected.length} selected`} onClose={props.onClose} />
        {/* Every figure here is a count: none is drawn before they are final. */}
        <TokenCounts>
          <div ref={statsScroll} className="composer-dock-body">
            <Bundles {...props} />
            <h4 className="composer-heading">Documents</h4>
            <Picker {...props} />
            <button type="button" className="composer-stats-toggle" aria-expanded={statsOpen} onClick={() => setStatsOpen((o) => !o)}>
              <span>Statistics</span>
              <Icon name="chevron-down" size={14} className={statsOpen ? "" : "composer-chevron-closed"} />
            </button>
            {statsOpen && (
              <div className="composer-stats">
                <ContextStatsPanel stats={props.stats} deltas={props.deltas} scrollRef={statsScroll} />
              </div>
            )}
          </div>
          <Footer {...props} />
        </TokenCounts>
      </aside>
    );
  }

  return (
    <div className="scrim center" onClick={props.onClose}>
      <div ref={modal} className="composer-modal" role="dialog" aria-label="Compose context" data-view="ContextComposer" onClick={(e) => e.stopPropagation()}>
        <Header subtitle="Check docs to assemble · live token count · save as a bundle" onClose={props.onClose} />
        <TokenCounts>
          <div className="composer-body">
            <Bundles {...props} />
            <Picker {...props} />
            <div ref={statsScroll} className="composer-stats">
              <ContextStatsPanel stats={props.stats} deltas={props.deltas} scrollRef={statsScroll} />
            </div>
          </div>
          <Footer {...props} />
        </TokenCounts>
      </div>
    </div>
  );
}

/** The composer drawn from the shell's actions: the selection is read here, not in the shell. */
export function ComposerPanel({ placement, actions }: { placement: ComposerPlacement; actions: ComposerActions }) {
  return <ContextComposer placement={placement} {...useComposerView(actions)} />;
}
