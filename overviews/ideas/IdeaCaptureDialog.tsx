// The idea dialog: capture a new idea or edit, convert, archive or delete a stored one.
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { buildDoc, useDocsStore } from "../../documents";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import type { Attachment } from "../../planning";
import { useServices } from "../../ui/stores/services";
import { useIdeaCaptureStore, useToastStore } from "../../ui/stores";
import { DialogFrame } from "../notes/DialogFrame";
import { markTodoDone } from "../notes/notes";
import { useActiveProduct } from "../notes/activeProduct";
import { commitList } from "./commitList";
import {
  attachmentsToRemove,
  editedIdea,
  featureFromIdea,
  ideaKindColors,
  kindInfo,
  taskFromIdea,
  withIdea,
  type Idea,
  type IdeaKind,
} from "./ideas";
import { KindPicker } from "./KindPicker";
import { useFeaturesStore, useTasksStore } from "../../planning";
import { useIdeasStore } from "../stores";

/** Renders a markdown description; plain text is shown when none is given. */
export type MarkdownRenderer = (source: string) => ReactNode;

export interface IdeaCaptureDialogProps {
  target: "new" | string;
  renderMarkdown?: MarkdownRenderer;
  uuid?: () => string;
}

const plainText: MarkdownRenderer = (source) => <div className="md-plain">{source}</div>;

const dialogDate = (time: number) => new Date(time).toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });

export function IdeaCaptureDialog({ target, renderMarkdown = plainText, uuid = () => crypto.randomUUID() }: IdeaCaptureDialogProps) {
  const services = useServices();
  const { workspace, productId } = useActiveProduct();
  const ideas = useIdeasStore((s) => s.items);
  const close = useCallback(() => useIdeaCaptureStore.getState().close(), []);
  // The stored record as it was when the dialog opened; edits never touch it until Save.
  const [stored] = useState<Idea | null>(() => (target === "new" ? null : ideas.find((i) => i.id === target) ?? null));
  const [ideaId] = useState(() => stored?.id ?? uuid());
  const [createdAt] = useState(() => stored?.createdAt ?? Date.now());
  const [title, setTitle] = useState(stored?.title ?? "");
  const [kind, setKind] = useState<IdeaKind>(stored ? kindInfo(stored.kind).kind : "idea");
  const [description, setDescription] = useState(stored?.description ?? "");
  const [attachments, setAttachments] = useState<Attachment[]>(() => (Array.isArray(stored?.attachments) ? stored.attachments : []));
  const [attachedNow, setAttachedNow] = useState<Attachment[]>([]);
  const [preview, setPreview] = useState(false);
  const [attaching, setAttaching] = useState(false);

  const missing = target !== "new" && stored === null;
  useEffect(() => {
    if (missing) close();
  }, [missing, close]);

  const path = workspace?.path ?? null;
  const canSave = title.trim() !== "" && productId !== null;
  const storedFiles = Array.isArray(stored?.attachments) ? stored.attachments : [];
  const inbox = () => useIdeasStore.getState().items;
  const saveInbox = (list: Idea[]) => commitList(useIdeasStore, list, services.inbox.saveAll, path);
  const edited = () => editedIdea(stored, { title, kind, description, attachments }, { id: ideaId, productId: productId ?? "", createdAt });

  const removeNotKept = async (keep: readonly Attachment[]) => {
    if (!path) return;
    for (const file of attachmentsToRemove(storedFiles, attachedNow, keep)) {
      await services.attachments.remove(path, file).catch(() => undefined);
    }
  };

  const discard = async () => {
    await removeNotKept(storedFiles);
    close();
  };
  useEscapeKey(() => void discard());

  const attach = async () => {
    if (!path) return;
    setAttaching(true);
    const added: Attachment[] = [];
    try {
      for (const file of await services.attachments.pick()) added.push(await services.attachments.save(path, ideaId, file));
      setAttachments((list) => [...list, ...added]);
      setAttachedNow((list) => [...list, ...added]);
    } catch (err) {
      useToastStore.getState().error(errorText(err));
      // None of this pick is kept, so the copies it already made would belong to no record.
      for (const file of added) await services.attachments.remove(path, file).catch(() => undefined);
    } finally {
      setAttaching(false);
    }
  };

  const save = async () => {
    if (!canSave) return;
    void saveInbox(withIdea(inbox(), edited()));
    await removeNotKept(attachments);
    close();
  };

  const convert = (to: "feature" | "task") => {
    if (!canSave || !productId || !path || !stored) return;
    const idea: Idea = { ...edited(), archived: true };
    const make = { id: uuid(), now: Date.now() };
    if (to === "feature") {
      const features = useFeaturesStore.getState().items;
      void commitList(useFeaturesStore, [...features, featureFromIdea(idea, productId, features, make)], services.features.saveAll, path);
    } else {
      const tasks = useTasksStore.getState().items;
      void commitList(useTasksStore, [...tasks, taskFromIdea(idea, productId, tasks, make)], services.tasks.saveAll, path);
    }
    const source = idea.sourceRef;
    if (source) {
      void saveInbox(inbox().filter((i) => i.id !== idea.id));
      void tickNoteTodo(path, source.noteRelpath, source.todoId).catch(() => undefined);
    } else {
      void saveInbox(withIdea(inbox(), idea));
    }
    void removeNotKept(attachments);
    useToastStore.getState().show(`Converted “${idea.title}” to ${to}`, to === "feature" ? "columns" : "square-check");
    close();
  };

  const tickNoteTodo = async (workspacePath: string, relpath: string, todoId: string) => {
    const doc = await services.docs.readDoc(workspacePath, relpath);
    const text = markTodoDone(doc.raw, todoId);
    if (text === doc.raw) return;
    await services.docs.saveDoc(workspacePath, relpath, text);
    useDocsStore.getState().applyExternalChange(buildDoc({ path: doc.path, relpath, raw: text }));
  };

  const toggleArchived = async () => {
    if (!stored) return;
    void saveInbox(withIdea(inbox(), { ...stored, archived: !stored.archived }));
    // Files attached during this edit are in no record once the edit is dropped.
    await removeNotKept(storedFiles);
    close();
  };

  const remove = async () => {
    if (!stored) return discard();
    void saveInbox(inbox().filter((i) => i.id !== stored.id));
    if (path) await services.attachments.removeAll(path, stored.id).catch(() => undefined);
    close();
  };

  if (missing) return null;
  const info = kindInfo(kind);
  return (
    <DialogFrame
      label={stored ? "Idea" : "New idea"}
      className="idea-modal"
      width="min(620px, 94vw)"
      maxHeight="88vh"
      icon={info.icon}
      iconBackground={ideaKindColors[info.kind]}
      title={stored ? "Idea" : "New idea"}
      sub={`${info.label} · ${dialogDate(createdAt)}`}
      onDismiss={() => void discard()}
      foot={
        <>
          {stored && (
            <>
              <button type="button" className="btn btn-outline" data-tip="Create a feature from this idea" disabled={!canSave} onClick={() => convert("feature")}>
                <Icon name="columns" size={14} /> To feature
              </button>
              <button type="button" className="btn btn-outline" data-tip="Create a task from this idea" disabled={!canSave} onClick={() => convert("task")}>
                <Icon name="square-check" size={14} /> To task
              </button>
            </>
          )}
          <div className="spacer" />
          {stored && (
            <button type="button" className="btn btn-ghost" onClick={() => void toggleArchived()}>
              {stored.archived ? "Restore" : "Archive"}
            </button>
          )}
          <button type="button" className="btn btn-ghost danger" onClick={() => void remove()}>
            Delete
          </button>
          <button type="button" className="btn btn-primary" disabled={!canSave} onClick={() => void save()}>
            {stored ? "Save" : "Create idea"}
          </button>
        </>
      }
    >
      <div className="idea-modal-body">
        <div className="field">
          <div className="field-label">Category</div>
          <KindPicker value={kind} onChange={setKind} size="md" />
        </div>
        <div className="field">
          <label htmlFor="idea-title">Title</label>
          <input id="idea-title" className="input" placeholder="Name the idea…" autoFocus value={title} onChange={(e) => setTitle(e.target.value)} />
        </div>
        <div className="field">
          <div className="field-label">
            <label htmlFor="idea-description">Description</label>{" "}
            <button type="button" className="link-btn" onClick={() => setPreview(!preview)}>
              {preview ? "Edit" : "Preview"}
            </button>
          </div>
          {preview ? (
            description.trim() === "" ? (
              <div className="muted">Nothing to preview yet.</div>
            ) : (
              renderMarkdown(description)
            )
          ) : (
            <textarea
              id="idea-description"
              className="input"
              rows={6}
              placeholder="What's the idea? Markdown supported — context, why it matters, rough shape…"
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />
          )}
        </div>
        <div className="field">
          <div className="field-label">
            Attachments{" "}
            <button type="button" className="link-btn" disabled={attaching || !path} onClick={() => void attach()}>
              <Icon name="paperclip" size={13} /> Attach files
            </button>
          </div>
          {attachments.length === 0 ? (
            <div className="muted">No files attached.</div>
          ) : (
            attachments.map((file) => (
              <div key={file.id} className="idea-file">
                <Icon name="paperclip" size={13} />
                <span title={file.relPath}>{file.name}</span>
                <button
                  type="button"
                  className="btn btn-icon"
                  data-tip="Remove"
                  aria-label="Remove attachment"
                  onClick={() => setAttachments((list) => list.filter((a) => a.id !== file.id))}
                >
                  <Icon name="trash" size={13} />
                </button>
              </div>
            ))
          )}
        </div>
      </div>
    </DialogFrame>
  );
}

/** Shows the dialog while the capture store has a target; each target gets a fresh dialog. */
export function IdeaDialogHost({ renderMarkdown }: { renderMarkdown?: MarkdownRenderer }) {
  const target = useIdeaCaptureStore((s) => s.target);
  return target === null ? null : <IdeaCaptureDialog key={target} target={target} renderMarkdown={renderMarkdown} />;
}
