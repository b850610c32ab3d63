// The card editor's rows and folding sections. They only show the draft and report edits.
import { useId, useMemo, useState, type ReactNode } from "react";
import { FilterField } from "../../ui/shell/FilterField";
import type { Doc } from "../../documents";
import { Icon } from "../../ui/shell/icons";
import { VirtualList } from "../../ui/shell/VirtualList";
import { filterDocs } from "../send/sendViewModel";
import type { LibraryFile } from "../library/types";
import { promptKinds, promptStageLabels, promptStages, promptVariables, type AttachedFile, type PromptCard } from "../prompts/cards";
import { modelChoices, targetChoices, type CardDraft } from "./cardDraft";
import { permissionChoices } from "../senders/assistantArgs";
import { LabelledSelect } from "../../ui/shell/LabelledSelect";
import { DocPickRow } from "../composer/DocPickRow";
import type { Sender } from "../senders/types";
import { useTargetProblems } from "../senders/useTargetProblems";

type Patch = (patch: Partial<CardDraft>) => void;

export function EditorMeta({ draft, categories, onChange }: { draft: CardDraft; categories: readonly string[]; onChange: Patch }) {
  const listId = useId();
  return (
    <div className="card-editor-meta">
      <input className="input-text" placeholder="Title" aria-label="Title" value={draft.title} onChange={(e) => onChange({ title: e.target.value })} />
      <select className="input-select" aria-label="Kind" value={draft.kind} onChange={(e) => onChange({ kind: e.target.value })}>
        {promptKinds.map((kind) => (
          <option key={kind} value={kind}>
            {kind}
          </option>
        ))}
        {!(promptKinds as readonly string[]).includes(draft.kind) && <option value={draft.kind}>{draft.kind}</option>}
      </select>
      <select className="input-select" aria-label="Stage" title="Board stage" value={draft.stage} onChange={(e) => onChange({ stage: e.target.value })}>
        {promptStages.map((stage) => (
          <option key={stage} value={stage}>
            {promptStageLabels[stage]}
          </option>
        ))}
        {!(promptStages as readonly string[]).includes(draft.stage) && <option value={draft.stage}>{draft.stage}</option>}
      </select>
      <input
        className="input-text"
        placeholder="Category"
        aria-label="Category"
        list={listId}
        value={draft.category}
        onChange={(e) => onChange({ category: e.target.value })}
      />
      <datalist id={listId}>
        {categories.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
    </div>
  );
}

function Fold({ title, count, open, onToggle, children }: { title: string; count: number; open: boolean; onToggle(): void; children: ReactNode }) {
  return (
    <section className="card-editor-section">
      <button type="button" className="card-editor-fold" aria-expanded={open} onClick={onToggle}>
        <Icon name="chevron-down" size={14} className={open ? "" : "card-editor-folded"} />
        {title} <span className="muted">({count})</span>
      </button>
      {open && <div className="card-editor-section-body">{children}</div>}
    </section>
  );
}

export function VariablesSection({
  draft,
  open,
  onToggle,
  onValue,
}: {
  draft: CardDraft;
  open: boolean;
  onToggle(): void;
  onValue(name: string, value: string): void;
}) {
  const names = promptVariables(draft.instruction);
  if (names.length === 0) return null;
  return (
    <Fold title="Variables" count={names.length} open={open} onToggle={onToggle}>
      {names.map((name) => (
        <label key={name} className="card-editor-variable">
          <code>{name}</code>
          <input className="input-text" aria-label={name} value={draft.values[name] ?? ""} onChange={(e) => onValue(name, e.target.value)} />
        </label>
      ))}
    </Fold>
  );
}

export function ConnectedDocsSection({
  docs,
  paths,
  open,
  onToggle,
  onTick,
}: {
  docs: readonly Doc[];
  paths: readonly string[];
  open: boolean;
  onToggle(): void;
  onTick(relpath: string): void;
}) {
  const [filter, setFilter] = useState("");
  const shown = useMemo(() => filterDocs(docs, filter), [docs, filter]);
  const ticked = useMemo(() => new Set(paths), [paths]);
  return (
    <Fold title="Connected docs" count={paths.length} open={open} onToggle={onToggle}>
      {docs.length === 0 ? (
        <p className="muted">No docs in this workspace.</p>
      ) : (
        <>
          <FilterField value={filter} onChange={setFilter} className="card-editor-docs-filter" />
          {shown.length === 0 && <p className="muted">No documents match “{filter.trim()}”.</p>}
          <VirtualList
            className="card-editor-docs"
            role="list"
            items={shown}
            estimate={24}
            renderItem={(doc) => <DocPickRow key={doc.relpath} doc={doc} on={ticked.has(doc.relpath)} onToggle={() => onTick(doc.relpath)} />}
          />
        </>
      )}
    </Fold>
  );
}

export function AttachedFilesSection({
  attached,
  attachable,
  open,
  onToggle,
  onAttach,
  onRemove,
}: {
  attached: readonly AttachedFile[];
  attachable: readonly LibraryFile[];
  open: boolean;
  onToggle(): void;
  onAttach(file: LibraryFile): void;
  onRemove(name: string): void;
}) {
  return (
    <Fold title="Attached files" count={attached.length} open={open} onToggle={onToggle}>
      {attachable.length > 0 && (
        <select
          className="input-select"
          aria-label="Attach a library file"
          value=""
          onChange={(e) => {
            const file = attachable.find((f) => f.id === e.target.value);
            if (file) onAttach(file);
          }}
        >
          <option value="">Attach a library file…</option>
          {attachable.map((file) => (
            <option key={file.id} value={file.id}>
              {file.name}
            </option>
          ))}
        </select>
      )}
      {attached.length === 0 ? (
        <p className="muted">No files attached. Library files are appended to the payload as context.</p>
      ) : (
        <ul className="card-editor-files">
          {attached.map((file, i) => (
            <li key={`${file.name}-${i}`}>
              <Icon name="book" size={14} />
              <span>{file.name}</span>
              <button type="button" className="btn btn-ghost btn-icon" title="Remove" aria-label={`Remove ${file.name}`} onClick={() => onRemove(file.name)}>
                <Icon name="trash" size={14} />
              </button>
            </li>
          ))}
        </ul>
      )}
    </Fold>
  );
}

export function ResponseSection({
  card,
  open,
  onToggle,
  onSaveAsDoc,
}: {
  card: Pick<PromptCard, "output" | "error" | "stopped">;
  open: boolean;
  onToggle(): void;
  onSaveAsDoc(): void;
}) {
  // A stopped run is no failure: its partial output shows, the program's answer to the stop does not.
  const failed = Boolean(card.error) && !card.stopped;
  return (
    <section className="card-editor-section">
      <div className="card-editor-response-head">
        <button type="button" className={`card-editor-fold${failed ? " card-editor-error" : ""}`} aria-expanded={open} onClick={onToggle}>
          <Icon name="chevron-down" size={14} className={open ? "" : "card-editor-folded"} />
          {failed ? "Error" : card.stopped ? "Stopped" : "Response"}
        </button>
        {!failed && (
          <button type="button" className="btn btn-ghost" title="Save response as a document" onClick={onSaveAsDoc}>
            <Icon name="save" size={14} /> Save as doc
          </button>
        )}
      </div>
      {open && <pre className="card-editor-output">{failed ? card.error : card.output}</pre>}
    </section>
  );
}

export function EditorFoot({
  draft,
  tokens,
  senders,
  isEnabled,
  canCopy,
  showPermission,
  onChange,
  onCopy,
  onSave,
  onRun,
}: {
  draft: CardDraft;
  /** Null while the counts are not final. */
  tokens: number | null;
  senders: ReadonlyArray<Pick<Sender, "id" | "label" | "unavailableReason">>;
  isEnabled(id: string): boolean;
  canCopy: boolean;
  showPermission: boolean;
  onChange: Patch;
  onCopy(): void;
  onSave(): void;
  onRun(): void;
}) {
  const problems = useTargetProblems(senders);
  return (
    <div className="card-editor-foot">
      <span className="muted card-editor-foot-meta">{tokens === null ? "Counting tokens…" : `${tokens.toLocaleString("en-US")} tokens`}</span>
      <span className="muted card-editor-foot-meta card-editor-foot-via">· via {draft.target}</span>
      <LabelledSelect
        label="Model"
        title="Override the model for this prompt (Default = use the model from Settings)"
        value={draft.model.trim()}
        options={modelChoices(draft.model)}
        onChange={(model) => onChange({ model })}
      />
      {showPermission && (
        <LabelledSelect
          label="Permission mode"
          caption="Permission"
          title="Permission mode for this prompt (Default = use the mode from Settings)"
          value={draft.permissionMode}
          options={permissionChoices(draft.permissionMode)}
          onChange={(permissionMode) => onChange({ permissionMode })}
        />
      )}
      <LabelledSelect
        label="Target"
        caption="Send to"
        value={draft.target}
        options={targetChoices(senders, isEnabled, draft.target, problems)}
        onChange={(target) => onChange({ target })}
      />
      <button type="button" className="btn btn-ghost btn-icon" title="Copy assembled payload" aria-label="Copy assembled payload" disabled={!canCopy} onClick={onCopy}>
        <Icon name="copy" />
      </button>
      <button type="button" className="btn btn-ghost" onClick={onSave}>
        Save
      </button>
      <button type="button" className="btn btn-primary" onClick={onRun}>
        <Icon name="play" size={14} /> Run
      </button>
    </div>
  );
}
