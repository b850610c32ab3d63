// The Ideas inbox of the active product: quick capture, category filter, sort, the active and
// archived tables, and the idea dialog.
import { useState } from "react";
import { useServices } from "../../ui/stores/services";
import { Icon } from "../../ui/shell/icons";
import { NoProductView } from "../../ui/frame/nav";
import { useIdeaCaptureStore } from "../../ui/stores";
import { useActiveProduct } from "../notes/activeProduct";
import { commitList } from "./commitList";
import { IdeaDialogHost, type MarkdownRenderer } from "./IdeaCaptureDialog";
import { IdeaRow } from "./IdeaRow";
import {
  activeIdeas,
  archivedIdeas,
  captureIdea,
  ideaKindColors,
  ideaKinds,
  ideasOfProduct,
  ideaSorts,
  sortIdeas,
  type Idea,
  type IdeaKind,
  type IdeaSort,
} from "./ideas";
import { KindPicker } from "./KindPicker";
import "../notes/capture.css";
import { useIdeasStore } from "../stores";

export interface IdeasViewProps {
  /** How the idea dialog previews a description; plain text without it. */
  renderMarkdown?: MarkdownRenderer;
}

export function IdeasView({ renderMarkdown }: IdeasViewProps = {}) {
  const services = useServices();
  const { workspace, productId } = useActiveProduct();
  const all = useIdeasStore((s) => s.items);
  const loaded = useIdeasStore((s) => s.loaded);
  const [text, setText] = useState("");
  const [captureKind, setCaptureKind] = useState<IdeaKind>("idea");
  const [filter, setFilter] = useState<IdeaKind | null>(null);
  const [sort, setSort] = useState<IdeaSort>("newest");
  const [archivedOpen, setArchivedOpen] = useState(false);

  if (productId === null) return <NoProductView eyebrow="Capture" title="Ideas" />;

  const save = (list: Idea[]) => commitList(useIdeasStore, list, services.inbox.saveAll, workspace?.path);
  const inbox = () => useIdeasStore.getState().items;
  const mine = ideasOfProduct(all, productId);
  const active = activeIdeas(mine);
  const archived = archivedIdeas(mine);
  const shown = sortIdeas(filter ? active.filter((i) => i.kind === filter) : active, sort);

  const capture = () => {
    const idea = captureIdea(text, captureKind, productId, { id: crypto.randomUUID(), now: Date.now() });
    if (!idea) return;
    void save([idea, ...inbox()]);
    setText("");
  };
  const toggleArchived = (idea: Idea) => void save(inbox().map((i) => (i.id === idea.id ? { ...i, archived: !i.archived } : i)));
  const remove = (idea: Idea) => void save(inbox().filter((i) => i.id !== idea.id));
  const row = (idea: Idea, muted: boolean) => (
    <IdeaRow
      key={idea.id}
      item={idea}
      muted={muted}
      onOpen={() => useIdeaCaptureStore.getState().openIdea(idea.id)}
      onArchiveToggle={() => toggleArchived(idea)}
      onDelete={() => remove(idea)}
    />
  );

  return (
    <div className="tool-view ideas-view">
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Capture</div>
              <h1 className="tool-title">Ideas</h1>
              <div className="tool-sub">Park anything that comes next — a product, a feature, a fix, a loose idea.</div>
            </div>
          </div>
          <div className="idea-capture">
            <input
              className="input"
              placeholder="Capture an idea, a fix, a feature…"
              aria-label="Capture"
              value={text}
              onChange={(e) => setText(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") {
                  e.preventDefault();
                  capture();
                }
              }}
            />
            <KindPicker value={captureKind} onChange={setCaptureKind} />
            <button type="button" className="btn btn-primary" disabled={text.trim() === ""} onClick={capture}>
              <Icon name="plus" size={14} /> Add
            </button>
          </div>
          <div className="idea-controls">
            <div className="idea-filter" role="group" aria-label="Filter by category">
              <button type="button" className={filter === null ? "on" : ""} aria-pressed={filter === null} onClick={() => setFilter(null)}>
                All <b>{active.length}</b>
              </button>
              {ideaKinds.map(({ kind, label, icon }) => {
                const n = active.filter((i) => i.kind === kind).length;
                const on = filter === kind;
                return (
                  <button
                    key={kind}
                    type="button"
                    className={on ? "on" : ""}
                    data-tip={label}
                    aria-label={`${label} (${n})`}
                    aria-pressed={on}
                    style={on ? { color: ideaKindColors[kind] } : undefined}
                    onClick={() => setFilter(on ? null : kind)}
                  >
                    <Icon name={icon} size={14} /> <b>{n}</b>
                  </button>
                );
              })}
            </div>
            <div className="spacer" />
            <label className="idea-sort">
              <Icon name="list" size={14} />
              <select aria-label="Sort" value={sort} onChange={(e) => setSort(e.target.value as IdeaSort)}>
                {ideaSorts.map((s) => (
                  <option key={s.sort} value={s.sort}>
                    {s.label}
                  </option>
                ))}
              </select>
            </label>
          </div>
          {shown.length === 0 ? (
            <div className="tool-empty">
              <Icon name="lightbulb" size={28} />
              <p>{!loaded && all.length === 0 ? "Loading the inbox…" : active.length === 0 ? "Nothing captured yet. Add the first idea above." : "No items of this category."}</p>
            </div>
          ) : (
            <table className="idea-table">
              <thead>
                <tr>
                  <th aria-label="Category" />
                  <th>Title</th>
                  <th aria-label="Attachments" />
                  <th>Created</th>
                  <th aria-label="Actions" />
                </tr>
              </thead>
              <tbody>{shown.map((idea) => row(idea, false))}</tbody>
            </table>
          )}
          {archived.length > 0 && (
            <div className="idea-archived">
              <button type="button" className="idea-archived-toggle" aria-expanded={archivedOpen} onClick={() => setArchivedOpen(!archivedOpen)}>
                <Icon name="chevron-down" size={14} className={archivedOpen ? "open" : "closed"} style={archivedOpen ? undefined : { transform: "rotate(-90deg)" }} />
                Archived <b>{archived.length}</b>
              </button>
              {archivedOpen && (
                <table className="idea-table muted">
                  <tbody>{sortIdeas(archived, sort).map((idea) => row(idea, true))}</tbody>
                </table>
              )}
            </div>
          )}
        </div>
      </div>
      <IdeaDialogHost renderMarkdown={renderMarkdown} />
    </div>
  );
}
