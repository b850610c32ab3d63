// The Files tab of the task page: linked documents and attached files.
import { useState } from "react";
import type { Doc } from "../../../documents";
import type { Attachment, Task } from "../../model/records";
import { useServices } from "../../../ui/stores/services";
import { errorText } from "../../../ui/shell/errorText";
import { Icon } from "../../../ui/shell/icons";
import { useToastStore } from "../../../ui/stores";
import { docLabel, linkableDocs } from "./taskPage";

export function TaskFiles(props: {
  task: Task;
  docs: readonly Doc[];
  workspacePath: string | null;
  saveTask(task: Task): void;
  current(): Task | undefined;
  onOpenDoc(doc: Doc): void;
  onOpenLinkDialog(): void;
}) {
  const services = useServices();
  const { task, docs, workspacePath } = props;
  const [attaching, setAttaching] = useState(false);
  const refs = task.docRefs ?? [];
  const attachments = task.attachments ?? [];
  const linkable = linkableDocs(docs, task);
  const error = (e: unknown) => useToastStore.getState().error(errorText(e));

  const attach = async () => {
    if (!workspacePath) return;
    setAttaching(true);
    try {
      const paths = await services.attachments.pick();
      const added: Attachment[] = [];
      for (const path of paths) added.push(await services.attachments.save(workspacePath, task.id, path));
      if (added.length > 0) {
        const latest = props.current() ?? task;
        props.saveTask({ ...latest, attachments: [...(latest.attachments ?? []), ...added] });
      }
    } catch (e) {
      error(e);
    } finally {
      setAttaching(false);
    }
  };

  const removeAttachment = async (attachment: Attachment) => {
    if (workspacePath) {
      try {
        await services.attachments.remove(workspacePath, attachment);
      } catch (e) {
        error(e);
      }
    }
    const latest = props.current() ?? task;
    props.saveTask({ ...latest, attachments: (latest.attachments ?? []).filter((a) => a.id !== attachment.id) });
  };

  return (
    <>
      <section className="task-card-box">
        <h3>
          Documents <span className="spacer" />
          <button
            type="button"
            className="btn btn-outline"
            disabled={linkable.length === 0}
            data-tip={linkable.length === 0 ? "No documents to link" : "Link a document"}
            onClick={props.onOpenLinkDialog}
          >
            <Icon name="plus" size={13} /> Link
          </button>
        </h3>
        {refs.length === 0 && <p className="muted">No documents linked.</p>}
        {refs.map((relpath) => {
          const doc = docs.find((d) => d.relpath === relpath);
          return (
            <div key={relpath} className="file-row">
              <Icon name="file-text" size={13} />
              {doc ? (
                <button type="button" className="link-btn" data-tip={`Open ${relpath}`} onClick={() => props.onOpenDoc(doc)}>
                  {docLabel(doc)}
                </button>
              ) : (
                <em data-tip={relpath}>{relpath} (missing)</em>
              )}
              <span className="spacer" />
              <button
                type="button"
                className="btn btn-icon btn-ghost"
                data-tip="Unlink"
                aria-label="Unlink document"
                onClick={() => props.saveTask({ ...task, docRefs: refs.filter((r) => r !== relpath) })}
              >
                <Icon name="trash" size={13} />
              </button>
            </div>
          );
        })}
      </section>
      <section className="task-card-box">
        <h3>
          Attachments <span className="spacer" />
          <button type="button" className="btn btn-outline" disabled={attaching} onClick={() => void attach()}>
            <Icon name="paperclip" size={13} /> {attaching ? "Attaching…" : "Attach"}
          </button>
        </h3>
        {attachments.length === 0 && <p className="muted">No files attached.</p>}
        {attachments.map((attachment) => (
          <div key={attachment.id} className="file-row">
            <Icon name="paperclip" size={13} />
            <span data-tip={attachment.relPath}>{attachment.name}</span>
            <span className="spacer" />
            <button
              type="button"
              className="btn btn-icon btn-ghost"
              data-tip="Remove"
              aria-label="Remove attachment"
              onClick={() => void removeAttachment(attachment)}
            >
              <Icon name="trash" size={13} />
            </button>
          </div>
        ))}
      </section>
    </>
  );
}
