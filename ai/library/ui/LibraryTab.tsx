import { Icon } from "../../../ui/shell/icons";
import type { TemplatesService } from "../templatesService";
import type { LibraryFile, PromptTemplate } from "../types";
import { LibraryPromptEditor } from "./LibraryPromptEditor";
import { libraryGroups, newTemplateDraft, type LibraryTabState } from "./libraryTabState";

export interface LibraryTabProps {
  templates: readonly PromptTemplate[];
  files: readonly LibraryFile[];
  /** Held by the page, so it survives switching tabs within one opening. */
  state: LibraryTabState;
  setState(update: (s: LibraryTabState) => LibraryTabState): void;
  /** The number of the active product's cards. */
  cardCount: number;
  running: boolean;
  onRequestStop(): void;
  onShowMine(): void;
  /** Reloads `TemplateListStore`'s templates. */
  reload(): Promise<void>;
  /** Turns the edited template into a card on the board (the page's use). */
  onUse(template: PromptTemplate): void;
  service: Pick<TemplatesService, "savePromptTemplate" | "deletePromptTemplate">;
  showToast(message: string, icon?: string): void;
  showError(message: string): void;
  newId?: () => string;
}

/** The prompts page's library tab: the grouped, searchable library beside the template editor. */
export function LibraryTab(props: LibraryTabProps) {
  const { state, setState, templates } = props;
  const newId = props.newId ?? (() => crypto.randomUUID());
  const groups = libraryGroups(templates, state.search);
  const shown = state.draft ?? templates.find((t) => t.id === state.selectedId) ?? null;

  const toggleGroup = (name: string) =>
    setState((s) => {
      const collapsed = new Set(s.collapsed);
      if (!collapsed.delete(name)) collapsed.add(name);
      return { ...s, collapsed };
    });

  return (
    <div className="prompts-library">
      <aside className="prompts-side">
        <div className="prompts-tabs row" role="tablist">
          <button type="button" role="tab" aria-selected={false} onClick={() => {
            setState((s) => ({ ...s, draft: null }));
            props.onShowMine();
          }}>
            My prompts{props.cardCount > 0 && <span className="count"> {props.cardCount}</span>}
          </button>
          <button type="button" role="tab" aria-selected={true}>
            Library{templates.length > 0 && <span className="count"> {templates.length}</span>}
          </button>
        </div>
        <div className="row">
          <button
            type="button"
            className="btn btn-outline"
            style={{ flex: 1 }}
            onClick={() => setState((s) => ({ ...s, selectedId: null, draft: newTemplateDraft(newId()) }))}
          >
            <Icon name="plus" size={14} />
            New template
          </button>
          {props.running && (
            <button type="button" className="btn btn-outline" data-tip="Stop running" onClick={props.onRequestStop}>
              <Icon name="square" size={14} />
              Stop
            </button>
          )}
        </div>
        <label className="prompts-search row">
          <Icon name="search" size={14} />
          <input
            type="search"
            placeholder="Search the library…"
            value={state.search}
            onChange={(e) => {
              const search = e.target.value;
              setState((s) => ({ ...s, search }));
            }}
          />
        </label>
        {groups.length === 0 && (
          <p className="settings-hint">{templates.length === 0 ? "The library is empty." : "No library prompts match your search."}</p>
        )}
        {groups.map((g) => {
          const open = !state.collapsed.has(g.name);
          return (
            <section key={g.name} className="library-group">
              <button type="button" className="library-group-head row" aria-expanded={open} onClick={() => toggleGroup(g.name)}>
                <Icon name={open ? "chevron-down" : "chevron-right"} size={12} />
                <span>{g.name}</span>
                <span className="count">{g.items.length}</span>
              </button>
              {open &&
                g.items.map((t) => (
                  <div
                    key={t.id}
                    role="button"
                    tabIndex={0}
                    data-template={t.id}
                    data-tip="Preview this prompt"
                    className={`library-row${t.id === state.selectedId && !state.draft ? " is-selected" : ""}`}
                    onClick={() => setState((s) => ({ ...s, selectedId: t.id, draft: null }))}
                  >
                    <div className="row">
                      <span className="library-swatch" style={{ background: "var(--t-prompts)" }} />
                      <span className="library-row-name">{t.name}</span>
                      <span className="library-row-chevron">
                        <Icon name="chevron-right" size={12} />
                      </span>
                    </div>
                    {t.description && (
                      <p className="library-row-description" style={{ WebkitLineClamp: 2, display: "-webkit-box", WebkitBoxOrient: "vertical", overflow: "hidden" }}>
                        {t.description}
                      </p>
                    )}
                    <div className="library-row-meta row">
                      <span>{t.kind}</span>
                      {t.fileIds && t.fileIds.length > 0 && (
                        <span data-tip="attached files">
                          <Icon name="book" size={11} /> {t.fileIds.length}
                        </span>
                      )}
                      <span className="spacer" />
                      {t.builtin && <span className="chip">built-in</span>}
                    </div>
                  </div>
                ))}
            </section>
          );
        })}
      </aside>
      <div className="prompts-detail">
        {shown ? (
          <LibraryPromptEditor
            key={shown.id}
            template={shown}
            files={props.files}
            service={props.service}
            onUse={props.onUse}
            onSaved={async (id) => {
              await props.reload();
              setState((s) => ({ ...s, selectedId: id, draft: null }));
            }}
            onDeleted={async () => {
              await props.reload();
              setState((s) => ({ ...s, selectedId: null }));
            }}
            showToast={props.showToast}
            showError={props.showError}
            newId={props.newId}
          />
        ) : (
          <div className="prompts-empty">
            <Icon name="send" size={28} />
            <p>Select a prompt to preview it, or copy one into your project.</p>
          </div>
        )}
      </div>
    </div>
  );
}
