// The four statistics panels of a selection: composition, redundancy, readability and the
// changes against each document's newest snapshot. The Send view shows them too.
import { memo, type RefObject } from "react";
import { VirtualList } from "../../ui/shell/VirtualList";
import type { ContextDelta } from "../context/delta";
import { readabilityFlags, type DocReadability } from "../context/readability";
import type { ComposerStats, DocOverlap } from "../context/stats";
import { formatTokens } from "../models/modelTable";
import { docLabel, percentText } from "./composerRules";

const typeColour = (type: string) => `var(--t-${/^[a-z-]+$/.test(type) ? type : "notes"})`;

function DocName({ path }: { path: string }) {
  return (
    <span className="cs-name" data-tip={path}>
      {docLabel(path)}
    </span>
  );
}

/** The chip text and its tooltip, or null when no flag applies. */
export function readabilityChip(r: DocReadability): { text: string; tip: string } | null {
  const flags = readabilityFlags(r);
  const tips = [flags.dense && "high token density", flags.longSections && "long sections", flags.flat && "no headings"].filter(
    (t): t is string => typeof t === "string",
  );
  if (tips.length === 0) return null;
  return { text: flags.dense ? "dense" : flags.longSections ? "long" : "flat", tip: tips.join(" · ") };
}

/** "▲ +120", "▼ -40", "· 0" */
export function deltaChip(tokenDelta: number): string {
  const mark = tokenDelta > 0 ? "▲" : tokenDelta < 0 ? "▼" : "·";
  return `${mark} ${tokenDelta > 0 ? "+" : ""}${formatTokens(tokenDelta)}`;
}

// A document's figures do not change while it stays picked, and the composer hands the same
// record on every tick: only the rows of the document ticked are drawn again.
const ReadabilityRow = memo(function ReadabilityRow({ r }: { r: DocReadability }) {
  const chip = readabilityChip(r);
  return (
    <div className="cs-row cs-read">
      <DocName path={r.path} />
      <span className="cs-count">{r.tokensPerWord.toFixed(2)} tok/word</span>
      <span className="cs-count">
        §{r.headingCount} · p50 {formatTokens(r.sectionLenP50)} · p90 {formatTokens(r.sectionLenP90)}w
      </span>
      {chip && (
        <span className="cs-flag" data-tip={chip.tip}>
          {chip.text}
        </span>
      )}
    </div>
  );
});

// A row is drawn again only when its own text changes: a tick moves every share a little, and at
// one decimal most of them read the same as before.
const CompositionRow = memo(function CompositionRow({ path, type, tokens, pct }: { path: string; type: string; tokens: number; pct: string }) {
  return (
    <div className="cs-row">
      <span className="cs-dot" style={{ background: typeColour(type) }} />
      <DocName path={path} />
      <span className="cs-count">{formatTokens(tokens)}</span>
      <span className="cs-pct">{pct}</span>
    </div>
  );
});

const OverlapRow = memo(function OverlapRow({ o }: { o: DocOverlap }) {
  return (
    <div className="cs-row">
      <span className="cs-name" data-tip={`${o.a} ↔ ${o.b}`}>
        {docLabel(o.a)} ↔ {docLabel(o.b)}
      </span>
      <span className="cs-pct">{percentText(o.jaccard)}</span>
      <span className="cs-count">≈{formatTokens(o.estWastedTokens)}</span>
    </div>
  );
}, (a, b) => a.o.a === b.o.a && a.o.b === b.o.b && a.o.jaccard === b.o.jaccard && a.o.estWastedTokens === b.o.estWastedTokens);

const DeltaRow = memo(function DeltaRow({ d }: { d: ContextDelta }) {
  const tone = d.tokenDelta > 0 ? "cs-up" : d.tokenDelta < 0 ? "cs-down" : "cs-flat";
  return (
    <div className="cs-row">
      <DocName path={d.path} />
      {d.addedSections + d.removedSections > 0 && (
        <span className="cs-sections">
          +{d.addedSections} / −{d.removedSections} §
        </span>
      )}
      <span className={`cs-delta ${tone}`}>{deltaChip(d.tokenDelta)}</span>
    </div>
  );
});

const overlapKey = (o: DocOverlap) => `${o.a}\n${o.b}`;
// A readability row with a flag chip may take a line more than one without.
const readabilityKind = (r: DocReadability) => (readabilityChip(r) ? "flagged" : "plain");

export interface ContextStatsPanelProps {
  stats: ComposerStats;
  deltas: ReadonlyMap<string, ContextDelta>;
  /**
   * The box the panel scrolls in. With one, each long list draws only its rows in view: hundreds
   * of picked documents make thousands of overlapping pairs, and a tick would otherwise lay out
   * every one of them again. Without one every row is drawn.
   */
  scrollRef?: RefObject<HTMLElement | null>;
}

export function ContextStatsPanel({ stats, deltas, scrollRef }: ContextStatsPanelProps) {
  if (stats.docs.length === 0) return <p className="empty-hint">Select docs to see context statistics.</p>;
  const changed = stats.docs.flatMap((d) => {
    const delta = deltas.get(d.path);
    return delta ? [delta] : [];
  });
  const drawAllBelow = scrollRef ? undefined : Infinity;
  return (
    <div className="cs-panels">
      <section className="cs-panel">
        <h4 className="cs-heading">Composition · {percentText(stats.contextFraction)} of context</h4>
        <div className="cs-bar">
          {stats.byType.map((t) => (
            <span
              key={t.type}
              className="cs-seg"
              style={{ width: `${t.shareOfBundle * 100}%`, background: typeColour(t.type) }}
              data-tip={`${t.type}: ${formatTokens(t.tokens)} tokens · ${percentText(t.shareOfBundle)}`}
            />
          ))}
        </div>
        <VirtualList
          className="cs-list"
          items={stats.docs}
          scrollRef={scrollRef}
          drawAllBelow={drawAllBelow}
          estimate={20}
          renderItem={(d) => <CompositionRow key={d.path} path={d.path} type={d.type} tokens={d.tokens} pct={percentText(d.shareOfBundle)} />}
        />
      </section>

      <section className="cs-panel">
        <h4 className="cs-heading">Redundancy</h4>
        {stats.overlaps.length === 0 ? (
          <p className="empty-hint">No significant overlap detected.</p>
        ) : (
          <>
            <p className="cs-headline">≈{formatTokens(stats.estTotalWasted)} tokens potentially redundant</p>
            <VirtualList
              className="cs-list"
              items={stats.overlaps}
              scrollRef={scrollRef}
              drawAllBelow={drawAllBelow}
              estimate={20}
              renderItem={(o) => <OverlapRow key={overlapKey(o)} o={o} />}
            />
          </>
        )}
      </section>

      <section className="cs-panel">
        <h4 className="cs-heading">Readability</h4>
        <VirtualList
          className="cs-list"
          items={stats.readability}
          scrollRef={scrollRef}
          drawAllBelow={drawAllBelow}
          kindOf={readabilityKind}
          estimate={36}
          renderItem={(r) => <ReadabilityRow key={r.path} r={r} />}
        />
      </section>

      {changed.length > 0 && (
        <section className="cs-panel">
          <h4 className="cs-heading">Changes vs. history</h4>
          <VirtualList
            className="cs-list"
            items={changed}
            scrollRef={scrollRef}
            drawAllBelow={drawAllBelow}
            estimate={20}
            renderItem={(d) => <DeltaRow key={d.path} d={d} />}
          />
        </section>
      )}
    </div>
  );
}
