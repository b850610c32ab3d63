import { useCallback, useState, type ReactNode, useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { useStore, type StoreApi } from "zustand";
import { errorText } from "../../ui/shell/errorText";
import { useDialogs } from "../../ui/shell/useDialogs";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import { cardFromTemplate } from "../library/cardFromTemplate";
import type { TemplatesService } from "../library/templatesService";
import type { LibraryFile, PromptTemplate } from "../library/types";
import { LibraryTab } from "../library/ui/LibraryTab";
import { useLibraryTabState } from "../library/ui/libraryTabState";
import { movePromptCard, nextPromptOrder, promptsForProduct, type PromptCard, type PromptStage } from "../prompts/cards";
import type { PromptCardStore } from "../prompts/promptCardStore";
import { runConfirmation } from "./boardRules";
import { PromptBoard, type BoardView } from "./PromptBoard";
import "./board.css";

type Readable<T> = Pick<StoreApi<T>, "getState" | "getInitialState" | "subscribe">;

export type PromptsTab = "mine" | "library";

/** What the page needs of the window; the app root hands over its stores and services. */
export interface PromptsPorts {
  cards: PromptCardStore;
  templateLists: Readable<{
    promptTemplates: readonly PromptTemplate[];
    libraryFiles: readonly LibraryFile[];
    setPromptTemplates(items: PromptTemplate[]): void;
  }>;
  workspace: Readable<{ workspace: { path: string; name: string } | null }>;
  activeProduct: Readable<{ activeId(workspacePath: string): string | null }>;
  toast: { show(message: string, icon?: string): void; error(message: string): void };
  /** The assistant settings, read at each use. */
  settings(): { permissionMode: string; defaultTarget: string };
  /** `useRunPromptCards`'s operation. */
  runPromptCards(ids: readonly string[]): Promise<void>;
  savePrompts(workspacePath: string, cards: PromptCard[]): Promise<void>;
  senders: ReadonlyArray<{ id: string; label: string }>;
  templates: Pick<TemplatesService, "listPromptTemplates" | "savePromptTemplate" | "deletePromptTemplate">;
  newId?(): string;
  now?(): number;
}

/** What the page gives the card editor besides its card id and its close. */
export interface EditorPage {
  /** The stored card of the id, handed again on every change of the store; null for a new card. */
  card: PromptCard | null;
  /** Runs the stored card with that id, asking first where the run may change files. */
  onRun(cardId: string): void;
  /** Saves every card of the workspace; rejects on failure. */
  persist(): Promise<void>;
  showToast(message: string, icon?: string): void;
  showError(message: string): void;
}

export interface PromptsViewProps {
  /** A card to open in the editor at once. */
  initialCardId?: string | null;
  /** Anything but `mine` shows the library. */
  initialTab?: string;
  ports: PromptsPorts;
  /** Draws the card editor; `cardId` is empty for a new card. The page unmounts it to close it. */
  renderEditor(cardId: string, onClose: () => void, page: EditorPage): ReactNode;
}

/**
 * The Prompts page: the active product's cards on the board (tab `mine`) with the card editor
 * over it, and the prompt library (tab `library`). It keeps no copy of the cards; every list is
 * read from the card store, and every save and move covers all cards of the workspace.
 */
export function PromptsView({ initialCardId = null, initialTab = "mine", ports, renderEditor }: PromptsViewProps) {
  const newId = ports.newId ?? (() => crypto.randomUUID());
  const now = ports.now ?? Date.now;
  const dialogs = useDialogs();
  const [tab, setTab] = useState<PromptsTab>(initialTab === "mine" ? "mine" : "library");
  const [view, setView] = useState<BoardView>("board");
  const [openCardId, setOpenCardId] = useState<string | null>(initialCardId);
  // Every opening is a fresh editor, also of the card that was open just before.
  const [editorKey, setEditorKey] = useState(0);
  const [library, setLibrary] = useLibraryTabState();

  const allCards = useStore(ports.cards, (s) => s.prompts);
  const cardsLoaded = useStore(ports.cards, (s) => s.loaded);
  const running = useStore(ports.cards, (s) => s.running);
  const workspace = useStore(ports.workspace, (s) => s.workspace);
  const productId = useStore(ports.activeProduct, (s) => (workspace ? s.activeId(workspace.path) : null));
  const templates = useStore(ports.templateLists, (s) => s.promptTemplates);
  const files = useStore(ports.templateLists, (s) => s.libraryFiles);
  const cardSet = productId ? promptsForProduct(allCards, productId) : [];

  const persist = useCallback(async () => {
    const ws = ports.workspace.getState().workspace;
    if (!ws) return;
    await ports.savePrompts(ws.path, ports.cards.getState().prompts);
  }, [ports]);

  const run = async (list: readonly PromptCard[]) => {
    const ws = ports.workspace.getState().workspace;
    if (!ws || ports.cards.getState().running || list.length === 0) return;
    const question = runConfirmation(list, ports.settings().permissionMode, ws.name);
    if (question) {
      const ok = await dialogs.confirm(question);
      // A run may have started elsewhere while the question was open.
      if (!ok || ports.cards.getState().running) return;
    }
    await ports.runPromptCards(list.map((card) => card.id));
  };

  const open = (cardId: string) => {
    setLibrary((s) => ({ ...s, selectedId: null, draft: null }));
    setOpenCardId(cardId);
    setEditorKey((k) => k + 1);
  };
  const closeEditor = useCallback(() => setOpenCardId(null), []);
  const showLibrary = () => {
    closeEditor();
    setLibrary((s) => ({ ...s, selectedId: null, draft: null }));
    setTab("library");
  };

  const move = (cardId: string, stage: PromptStage, beforeId: string | undefined) => {
    ports.cards.getState().setPrompts(movePromptCard(ports.cards.getState().prompts, cardId, stage, beforeId));
    // Not reported: the order stays in memory and the next save writes it.
    persist().catch(() => undefined);
  };

  const use = async (template: PromptTemplate) => {
    const ws = ports.workspace.getState().workspace;
    const product = ws ? ports.activeProduct.getState().activeId(ws.path) : null;
    if (!ws || !product) return;
    const card: PromptCard = {
      ...cardFromTemplate(template, ports.templateLists.getState().libraryFiles, {
        target: ports.settings().defaultTarget,
        order: nextPromptOrder(ports.cards.getState().prompts),
        id: newId(),
        createdAt: now(),
        productId: product,
      }),
      running: false,
    };
    ports.cards.getState().upsert(card);
    try {
      await persist();
    } catch {
      return; // the card stays in the store; the next save writes it
    }
    open(card.id);
    setTab("mine");
  };

  const reload = async () => {
    try {
      ports.templateLists.getState().setPromptTemplates(await ports.templates.listPromptTemplates());
    } catch (error) {
      ports.toast.error(errorText(error));
    }
  };

  const editorCard = openCardId ? (cardSet.find((card) => card.id === openCardId) ?? null) : null;
  const editorOpen = tab === "mine" && (openCardId === "" || editorCard !== null);

  return (
    <div className={`tool-view prompts-view${tab === "mine" ? " prompt-board-page" : ""}`}>
      <div className="tool-scroll">
        <div className="tool-inner wide">
          {tab === "mine" ? (
            <PromptBoard
              prompts={cardSet}
              loading={!cardsLoaded}
              view={view}
              onView={setView}
              onOpen={open}
              onNew={() => open("")}
              onOpenLibrary={showLibrary}
              running={running}
              onStop={() => ports.cards.getState().requestStop()}
              senders={ports.senders}
              onRun={(card) => void run([card])}
              onReorder={move}
            />
          ) : (
            <LibraryTab
              templates={templates}
              files={files}
              state={library}
              setState={setLibrary}
              cardCount={cardSet.length}
              running={running}
              onRequestStop={() => ports.cards.getState().requestStop()}
              onShowMine={() => setTab("mine")}
              reload={reload}
              onUse={(template) => void use(template)}
              service={ports.templates}
              showToast={ports.toast.show}
              showError={ports.toast.error}
              newId={ports.newId}
            />
          )}
        </div>
      </div>
      {editorOpen && openCardId !== null && (
        <EditorModal key={editorKey} isNew={openCardId === ""} onClose={closeEditor}>
          {renderEditor(openCardId, closeEditor, {
            card: editorCard,
            onRun: (id) => {
              const stored = ports.cards.getState().prompts.find((card) => card.id === id);
              if (stored) void run([stored]);
            },
            persist,
            showToast: ports.toast.show,
            showError: ports.toast.error,
          })}
        </EditorModal>
      )}
      {dialogs.dialogNode}
    </div>
  );
}

function EditorModal(props: { isNew: boolean; onClose(): void; children: ReactNode }) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const { onClose } = props;
  // Escape belongs to a dialog shown over the editor (the run question, or one of the editor's own).
  const onEscape = useCallback(() => {
    if (document.querySelector(".dialog-scrim")) return;
    onClose();
  }, [onClose]);
  useEscapeKey(onEscape);
  return (
    <div className="scrim center prompt-editor-scrim" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={modal} className="modal prompt-editor-modal" role="dialog" aria-modal="true" aria-label={props.isNew ? "New prompt" : "Edit prompt"}>
        {props.children}
      </div>
    </div>
  );
}
