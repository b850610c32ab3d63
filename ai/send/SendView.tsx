// The Send page: write a prompt, pick context documents of the active product, watch the
// count, the fit and the statistics, and send it once.
import { useMemo, useRef, useState, type ComponentType, type ReactNode } from "react";
import { FilterField } from "../../ui/shell/FilterField";
import { LabelledSelect } from "../../ui/shell/LabelledSelect";
import { DocPickRow } from "../composer/DocPickRow";
import type { Doc, MarkdownViewProps } from "../../documents";
import { Icon } from "../../ui/shell/icons";
import { sectionText } from "../context/assemble";
import type { ComposerStats } from "../context/stats";
import { formatCostUsd, formatLatencyMs, formatTokens } from "../models/modelTable";
import { resolveRunModel, isCliTarget, type RunModelSettings } from "../runs/runRecords";
import { modelOverrideChoices, permissionChoices } from "../senders/assistantArgs";
import type { Sender } from "../senders/types";
import { useTargetProblems } from "../senders/useTargetProblems";
import type { SendFlow } from "./sendFlow";
import type { SendResult, SendService } from "./sendService";
import { VirtualList } from "../../ui/shell/VirtualList";
import { allSelected, filterDocs, selectedDocs, sendMeter, targetOptions, toggleAllFiltered, toggleOne } from "./sendViewModel";
import "./send.css";

export interface SendViewProps {
  /** The active product's documents, or the whole workspace's when no product is active. */
  productDocs: readonly Doc[];
  service: Pick<SendService, "assemble" | "stats" | "fit" | "countText">;
  /** `createSendFlow` over this window's stores. */
  onSend: SendFlow;
  /** The registered senders, in registration order. */
  senders: readonly Pick<Sender, "id" | "label" | "unavailableReason">[];
  /** The integration switches. */
  isEnabled(id: string): boolean;
  /** The assistant settings; `defaultTarget` is read once, when the view opens. */
  settings: RunModelSettings & { defaultTarget: string };
  workspaceOpen: boolean;
  /** Draws the context statistics (the composer's statistics panel, with no changes). */
  renderStats?(stats: ComposerStats): ReactNode;
  /** Where links in a reply go. */
  onOpenExternal?(url: string): void;
  /** Draws a reply's markdown (the documents' markdown view). */
  Markdown: ComponentType<Pick<MarkdownViewProps, "source" | "onOpenExternal">>;
}

const MODE_CHOICES = permissionChoices("");

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="send-figure">
      <div className="send-figure-label">{label}</div>
      <div className="send-figure-value">{value}</div>
    </div>
  );
}

function ResultPanel({
  result,
  onOpenExternal,
  Markdown,
}: {
  result: SendResult;
  onOpenExternal?(url: string): void;
  Markdown: SendViewProps["Markdown"];
}) {
  return (
    <section className="send-result" aria-label="Result">
      <div className="send-figures">
        <Figure label="Input" value={`${formatTokens(result.inputTokens)} tok`} />
        <Figure label="Output" value={`${formatTokens(result.outputTokens)} tok`} />
        <Figure label="Est. cost" value={formatCostUsd(result.costUsd)} />
        <Figure label="Latency" value={formatLatencyMs(result.latencyMs)} />
      </div>
      {result.stopped ? (
        <>
          <p className="send-muted">Stopped</p>
          {result.output !== "" && (
            <div className="send-output">
              <Markdown source={result.output} onOpenExternal={onOpenExternal} />
            </div>
          )}
        </>
      ) : result.error ? (
        <div className="send-error" role="alert">
          <Icon name="alert-triangle" size={14} />
          <span>{result.error}</span>
        </div>
      ) : result.output !== "" ? (
        <div className="send-output">
          <Markdown source={result.output} onOpenExternal={onOpenExternal} />
        </div>
      ) : (
        <p className="send-muted">Sent — this target returns no inline text.</p>
      )}
    </section>
  );
}

export function SendView(props: SendViewProps) {
  const { productDocs, service, settings } = props;
  const [prompt, setPrompt] = useState("");
  const [filter, setFilter] = useState("");
  const [selection, setSelection] = useState<string[]>([]);
  const [target, setTarget] = useState(() => settings.defaultTarget);
  const [modelOverride, setModelOverride] = useState("");
  const [modeOverride, setModeOverride] = useState("");
  const [sending, setSending] = useState(false);
  const [result, setResult] = useState<SendResult | null>(null);
  // The state flag lags a render behind a fast double click; the ref does not.
  const inFlight = useRef(false);

  // Counted for the rows drawn, once per document value.
  const perDocTokens = useMemo(() => {
    const known = new Map<string, number>();
    const byPath = new Map(productDocs.map((d) => [d.relpath, d]));
    return {
      get(relpath: string) {
        let n = known.get(relpath);
        const doc = byPath.get(relpath);
        if (n === undefined && doc) known.set(relpath, (n = service.countText(sectionText(doc))));
        return n;
      },
    };
  }, [productDocs, service]);
  const chosen = useMemo(() => selectedDocs(productDocs, selection), [productDocs, selection]);
  const filtered = useMemo(() => filterDocs(productDocs, filter), [productDocs, filter]);
  const payload = useMemo(() => service.assemble(prompt, chosen), [service, prompt, chosen]);
  const stats = useMemo(() => service.stats(chosen), [service, chosen]);
  const model = resolveRunModel(target, modelOverride, settings);
  const meter = sendMeter(payload.totalTokens, service.fit(payload.totalTokens, model), model, selection.length);
  const problems = useTargetProblems(props.senders);
  const options = targetOptions(props.senders, props.isEnabled, target, problems);
  const blank = prompt.trim() === "";

  async function send() {
    if (!props.workspaceOpen || blank || inFlight.current) return;
    inFlight.current = true;
    setSending(true);
    setResult(null);
    try {
      const answer = await props.onSend({ prompt, docs: chosen, target, modelOverride, modeOverride });
      if (answer) setResult(answer);
    } finally {
      inFlight.current = false;
      setSending(false);
    }
  }

  return (
    <div className="tool-view" data-view="send">
      <div className="tool-scroll">
        <div className="tool-inner send-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Compose &amp; measure</div>
              <h1 className="tool-title">Send</h1>
              <p className="tool-sub">
                Write a prompt, attach context docs, and send it to an LLM — with token, cost, and context-fit statistics.
              </p>
            </div>
            <div className="tool-head-actions send-actions">
              <LabelledSelect
                label="Model"
                title="Override the model (Default = use the target's model from Settings)"
                value={modelOverride}
                options={modelOverrideChoices}
                onChange={setModelOverride}
              />
              {isCliTarget(target) && (
                <LabelledSelect
                  label="Permission mode"
                  caption="Permission"
                  title="Permission mode (Default = use the mode from Settings)"
                  value={modeOverride}
                  options={MODE_CHOICES}
                  onChange={setModeOverride}
                />
              )}
              <LabelledSelect label="Target" caption="Send to" value={target} options={options} onChange={setTarget} />
              {problems[target] && (
                <span className="target-problem" role="note">
                  <Icon name="alert-triangle" size={12} /> {problems[target]}
                </span>
              )}
              <button type="button" className="btn btn-primary" disabled={sending || blank} onClick={() => void send()}>
                <Icon name="send" size={14} />
                {sending ? "Sending…" : "Send"}
              </button>
            </div>
          </div>

          <div className="send-columns">
            <div className="send-compose">
              <h2 className="send-heading">Prompt</h2>
              <textarea
                className="input-text send-prompt"
                aria-label="Prompt"
                placeholder="What should the model do?"
                value={prompt}
                onChange={(e) => setPrompt(e.target.value)}
              />
              <div className="send-docs-head">
                <h2 className="send-heading">Context documents</h2>
                {filtered.length > 0 && (
                  <button type="button" className="btn btn-ghost" onClick={() => setSelection((s) => toggleAllFiltered(filtered, s))}>
                    {allSelected(filtered, selection) ? "Clear all" : "Select all"}
                  </button>
                )}
              </div>
              {productDocs.length === 0 ? (
                <p className="send-muted">No documents in this product yet.</p>
              ) : (
                <>
                  <FilterField value={filter} onChange={setFilter} />
                  {filtered.length === 0 ? (
                    <p className="send-muted">No documents match “{filter.trim()}”.</p>
                  ) : (
                    <VirtualList
                      className="send-picklist"
                      role="list"
                      items={filtered}
                      renderItem={(d) => (
                        <DocPickRow
                          key={d.relpath}
                          doc={d}
                          on={selection.includes(d.relpath)}
                          tokens={perDocTokens.get(d.relpath) ?? 0}
                          onToggle={() => setSelection((s) => toggleOne(s, d.relpath))}
                        />
                      )}
                    />
                  )}
                </>
              )}
            </div>

            <div className="send-stats">
              <div className="send-total" data-testid="send-total">
                {formatTokens(payload.totalTokens)}
              </div>
              <div className="send-meter-label">{meter.label}</div>
              <div className="send-bar">
                <div
                  className={meter.warning ? "send-bar-fill over" : "send-bar-fill"}
                  data-testid="send-bar"
                  style={{ width: `${meter.percent}%` }}
                />
              </div>
              {meter.warning && (
                <p className="send-warning" role="status">
                  {meter.warning}
                </p>
              )}
              {props.renderStats?.(stats)}
            </div>
          </div>

          {result && <ResultPanel result={result} onOpenExternal={props.onOpenExternal} Markdown={props.Markdown} />}
        </div>
      </div>
    </div>
  );
}
