// The modal in which one prompt card is written and prepared for a run. It saves by itself while
// the user types and once more on every way of closing but Delete.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import type { Doc } from "../../documents";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { useDialogs } from "../../ui/shell/useDialogs";
import { useOwnEscape, useWindowEscape } from "../../ui/shell/useEscapeKey";
import { assistActions, type AssistAction, type AssistRequest } from "../assist/assistService";
import { sortedCategories } from "../library/categories";
import type { LibraryFile, PromptTemplate } from "../library/types";
import type { PromptCard } from "../prompts/cards";
import { randomRunId } from "../senders/types";
import { saveResponseAsDoc } from "../runs/saveResponseAsDoc";
import { isCliTarget } from "../runs/runRecords";
import {
  applyTemplate,
  assistRequestFor,
  attachableFiles,
  attachFiles,
  buildSavedCard,
  draftFromCard,
  filledText,
  hasContent,
  type CardDraft,
} from "./cardDraft";
import { AttachedFilesSection, ConnectedDocsSection, EditorFoot, EditorMeta, ResponseSection, VariablesSection } from "./EditorParts";
import type { PromptCardEditorDeps } from "./deps";
import { useTokenCounts } from "../tokens/useTokenCounts";
import "./cardEditor.css";

export const AUTOSAVE_DELAY_MS = 700;
export const EMPTY_CARD_MESSAGE = "Add a title or instruction.";

const GENERATE_ACTIONS: ReadonlyArray<{ id: AssistAction; label: string }> = [
  { id: "generate", label: "Write from title" },
  ...assistActions,
];

export interface PromptCardEditorProps {
  /** The stored card it was opened for (passed again on every store change), or none for a new card. */
  card: PromptCard | null | undefined;
  onClose(): void;
  /** Runs the stored card with this id; the editor stays open. */
  onRun(cardId: string): void;
  /** Saves every card of the workspace; may fail. */
  persist(): Promise<void>;
  showToast(message: string, icon?: string): void;
  showError(message: string): void;
  deps: PromptCardEditorDeps;
  /**
   * False when the host draws the modal frame itself (scrim, dialog label, Escape and backdrop
   * close, and unmounting to close); the editor then draws only its content.
   */
  framed?: boolean;
}

type Section = "variables" | "docs" | "files" | "response";

export function PromptCardEditor(props: PromptCardEditorProps) {
  const { deps } = props;
  const { AssistMenu, AssistModal } = deps;
  const dialogs = useDialogs();
  // Fixed at opening: a new card stays a new-card editor after its first save.
  const [opened] = useState(() => props.card ?? null);
  const [id] = useState(() => opened?.id ?? (deps.newId ?? randomRunId)());
  const [draft, setDraft] = useState<CardDraft>(() => draftFromCard(opened, deps.assistantSettings.getState().defaultTarget));
  const [openSections, setOpenSections] = useState<Record<Section, boolean>>({ variables: true, docs: false, files: false, response: true });
  const [assist, setAssist] = useState<AssistRequest | null>(null);

  const allDocs = deps.docs((s) => s.docs);
  const allCards = deps.cards((s) => s.prompts);
  const templates = deps.templates((s) => s.promptTemplates) as unknown as PromptTemplate[];
  const libraryFiles = deps.templates((s) => s.libraryFiles) as unknown as LibraryFile[];
  deps.switches((s) => s.disabled); // re-render when a switch changes
  const isEnabled = deps.switches.getState().isEnabled;

  // Timers, the closing save and unmount read the latest of everything through refs.
  const latest = useRef({ draft, props });
  latest.current = { draft, props };
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const deleted = useRef(false);
  const closed = useRef(false);
  const promptOpen = useRef(false);
  const assistOpen = useRef(false);
  assistOpen.current = assist !== null;
  const panel = useRef<HTMLDivElement>(null);

  const save = useCallback(
    async (auto: boolean): Promise<string | undefined> => {
      if (deleted.current) return undefined;
      const { draft: now, props: p } = latest.current;
      if (!hasContent(now)) {
        if (!auto) p.showError(EMPTY_CARD_MESSAGE);
        return undefined;
      }
      const store = p.deps.cards.getState();
      const stored = store.prompts.find((c) => c.id === id);
      store.upsert(buildSavedCard(now, id, stored, { cards: store.prompts, activeProductId: p.deps.activeProductId(), now: Date.now() }));
      try {
        await p.persist();
      } catch (err) {
        // The card stays changed in memory and the dialog open with it; the caller neither
        // closes nor runs. A pressed Save says why (an autosave's failure is told by the files).
        if (!auto) p.showError(errorText(err));
        return undefined;
      }
      return id;
    },
    [id],
  );

  const cancelTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  useEffect(() => {
    cancelTimer();
    if (hasContent(draft)) timer.current = setTimeout(() => void save(true), AUTOSAVE_DELAY_MS);
  }, [draft, save]);

  const close = useCallback(() => {
    if (closed.current) return;
    closed.current = true;
    cancelTimer();
    void save(true);
    latest.current.props.onClose();
  }, [save]);

  // A page that removes the editor without calling close still gets the closing save.
  useEffect(
    () => () => {
      cancelTimer();
      if (!closed.current) void save(true);
    },
    [save],
  );

  const framed = props.framed ?? true;
  useModalFocus(panel, framed);
  useWindowEscape((event) => {
    if (!framed || assistOpen.current || promptOpen.current) return;
    // An Escape meant for a dialog above the editor (the page's run confirmation) is not ours.
    const target = event.target as Node | null;
    if (target !== document.body && target !== document.documentElement && !panel.current?.contains(target)) return;
    close();
  });

  // Escape in the assist modal closes only that modal, whoever else listens on the window.
  useOwnEscape(() => {
    if (assist === null) return false;
    setAssist(null);
  });
  const set = (patch: Partial<CardDraft>) => setDraft((d) => ({ ...d, ...patch }));
  const filled = useMemo(() => filledText(draft), [draft.instruction, draft.values]);
  const connectedDocs = useMemo(
    () => draft.contextPaths.map((p) => allDocs.find((d) => d.relpath === p)).filter((d): d is Doc => d !== undefined),
    [draft.contextPaths, allDocs],
  );
  // Null while the encoder loads: a count made before then would only be an upper bound.
  const counted = useTokenCounts();
  const tokens = useMemo(
    () => (!counted ? null : filled === "" ? 0 : deps.buildPayload(filled, connectedDocs, draft.attachedFiles).totalTokens),
    [filled, connectedDocs, draft.attachedFiles, deps, counted],
  );
  const categories = useMemo(() => sortedCategories(allCards), [allCards]);

  const pickAssist = async (action: AssistAction) => {
    if (action !== "custom") {
      setAssist(assistRequestFor(action, draft));
      return;
    }
    promptOpen.current = true;
    const text = await dialogs.prompt({
      title: "Custom instruction",
      label: "Tell the model what to do with the instruction text.",
      placeholder: "e.g. make it more specific, add acceptance criteria",
      confirmLabel: "Run",
      validate: (value) => (value === "" ? "Enter an instruction." : null),
    });
    promptOpen.current = false;
    if (text !== null) setAssist(assistRequestFor("custom", latest.current.draft, text));
  };

  const copyPayload = async () => {
    if (filled === "") return;
    try {
      await deps.copy(deps.buildPayload(filled, connectedDocs, draft.attachedFiles).text);
      props.showToast(tokens === null ? "Copied" : `Copied ${tokens.toLocaleString("en-US")} tokens`, "copy");
    } catch (err) {
      props.showError(errorText(err));
    }
  };

  const remove = async () => {
    deleted.current = true;
    closed.current = true;
    cancelTimer();
    deps.cards.getState().remove(id);
    try {
      await props.persist();
    } catch (err) {
      // The card is gone from the board but still in the file: say so rather than stay silent.
      props.showError(errorText(err));
    }
    props.onClose();
  };

  const saveAndClose = async () => {
    if ((await save(false)) === undefined) return;
    props.showToast("Saved", "check");
    close();
  };

  const saveAndRun = async () => {
    const saved = await save(false);
    if (saved !== undefined) props.onRun(saved);
  };

  const saveAsDoc = () => {
    const card = props.card;
    if (!card) return;
    void saveResponseAsDoc(card, {
      workspacePath: deps.workspacePath,
      docs: () => deps.docs.getState().docs,
      createFolder: deps.createFolder,
      createDoc: deps.createDoc,
      applyExternalChange: (doc) => deps.docs.getState().applyExternalChange(doc),
      toast: { show: props.showToast, error: props.showError },
      newId: deps.newId,
    });
  };

  const toggle = (section: Section) => setOpenSections((s) => ({ ...s, [section]: !s[section] }));
  const heading = opened ? "Edit prompt" : "New prompt";
  const shownCard = opened ? props.card : null;

  const content = (
    <>
      <div className="card-editor-head">
        <div>
          <h2>{heading}</h2>
          <div className="sub">{draft.category.trim() || "Uncategorized"}</div>
        </div>
        <span className="spacer" />
        {opened && (
          <button type="button" className="btn btn-ghost btn-icon" title="Delete prompt" aria-label="Delete prompt" onClick={() => void remove()}>
            <Icon name="trash" />
          </button>
        )}
      </div>
      <div className="card-editor-body">
        <EditorMeta draft={draft} categories={categories} onChange={set} />
        <div className="card-editor-instruction-head">
          <label htmlFor={`${id}-instruction`}>Instruction</label>
          <span className="spacer" />
          <select
            className="input-select"
            aria-label="From template"
            value={draft.templateId}
            onChange={(e) => setDraft((d) => applyTemplate(d, e.target.value, templates, libraryFiles))}
          >
            <option value="">From template…</option>
            {templates.map((t) => (
              <option key={t.id} value={t.id}>
                {t.name}
              </option>
            ))}
          </select>
          <AssistMenu label="Generate" actions={GENERATE_ACTIONS} onPick={(action) => void pickAssist(action)} />
        </div>
        <textarea
          id={`${id}-instruction`}
          className="input-text card-editor-instruction"
          placeholder="What should the agent do? Use {{variables}} for fillable fields."
          value={draft.instruction}
          onChange={(e) => set({ instruction: e.target.value })}
        />
        <VariablesSection
          draft={draft}
          open={openSections.variables}
          onToggle={() => toggle("variables")}
          onValue={(name, value) => setDraft((d) => ({ ...d, values: { ...d.values, [name]: value } }))}
        />
        <ConnectedDocsSection
          docs={allDocs}
          paths={draft.contextPaths}
          open={openSections.docs}
          onToggle={() => toggle("docs")}
          onTick={(relpath) =>
            setDraft((d) => ({
              ...d,
              contextPaths: d.contextPaths.includes(relpath) ? d.contextPaths.filter((p) => p !== relpath) : [...d.contextPaths, relpath],
            }))
          }
        />
        <AttachedFilesSection
          attached={draft.attachedFiles}
          attachable={attachableFiles(libraryFiles, draft.attachedFiles)}
          open={openSections.files}
          onToggle={() => toggle("files")}
          onAttach={(file) => setDraft((d) => ({ ...d, attachedFiles: attachFiles(d.attachedFiles, [file]) }))}
          onRemove={(name) => setDraft((d) => ({ ...d, attachedFiles: d.attachedFiles.filter((f) => f.name !== name) }))}
        />
        {shownCard?.output && (
          <ResponseSection card={shownCard} open={openSections.response} onToggle={() => toggle("response")} onSaveAsDoc={saveAsDoc} />
        )}
      </div>
      <EditorFoot
        draft={draft}
        tokens={tokens}
        senders={deps.senders}
        isEnabled={isEnabled}
        canCopy={filled !== ""}
        showPermission={isCliTarget(draft.target)}
        onChange={set}
        onCopy={() => void copyPayload()}
        onSave={() => void saveAndClose()}
        onRun={() => void saveAndRun()}
      />
    </>
  );

  return (
    <>
      {framed ? (
        <div className="scrim center card-editor-scrim" onClick={(e) => e.target === e.currentTarget && close()}>
          <div ref={panel} className="modal card-editor" role="dialog" aria-modal="true" aria-label={heading}>
            {content}
          </div>
        </div>
      ) : (
        <div ref={panel} className="card-editor card-editor-bare">
          {content}
        </div>
      )}
      {assist && (
        <AssistModal
          request={assist}
          title={opened ? "Instruction" : "New instruction"}
          run={deps.assist}
          onClose={() => setAssist(null)}
          onAccept={(text) => {
            set({ instruction: text });
            setAssist(null);
          }}
        />
      )}
      {dialogs.dialogNode}
    </>
  );
}
