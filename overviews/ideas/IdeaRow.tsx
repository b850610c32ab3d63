// One inbox row: opens the idea on a click, Enter or Space; its actions do not open it.
import type { KeyboardEvent, MouseEvent } from "react";
import { relativeTime } from "../../documents";
import { Icon } from "../../ui/shell/icons";
import { attachmentTip, type Idea } from "./ideas";
import { IdeaKindIcon } from "./KindPicker";

export interface IdeaRowProps {
  item: Idea;
  muted?: boolean;
  onOpen(): void;
  onArchiveToggle(): void;
  onDelete(): void;
}

export function IdeaRow({ item, muted = false, onOpen, onArchiveToggle, onDelete }: IdeaRowProps) {
  const files = Array.isArray(item.attachments) ? item.attachments.length : 0;
  const onKey = (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget || (e.key !== "Enter" && e.key !== " ")) return;
    e.preventDefault();
    onOpen();
  };
  const act = (fn: () => void) => (e: MouseEvent) => {
    e.stopPropagation();
    fn();
  };
  return (
    <tr className={`idea-row${muted ? " muted" : ""}`} role="button" tabIndex={0} aria-label={item.title} onClick={onOpen} onKeyDown={onKey}>
      <td className="idea-kind-cell">
        <IdeaKindIcon kind={item.kind} />
      </td>
      <td className="idea-title-cell">{item.title}</td>
      <td className="idea-files-cell">
        {files > 0 && (
          <span data-tip={attachmentTip(files)}>
            <Icon name="paperclip" size={13} /> {files}
          </span>
        )}
      </td>
      <td className="idea-created-cell">{relativeTime(item.createdAt)}</td>
      <td className="idea-actions-cell" onKeyDown={(e) => e.stopPropagation()}>
        {item.archived ? (
          <button type="button" className="btn btn-icon" data-tip="Restore" aria-label="Restore" onClick={act(onArchiveToggle)}>
            <Icon name="history" size={14} />
          </button>
        ) : (
          <button type="button" className="btn btn-icon" data-tip="Archive" aria-label="Archive" onClick={act(onArchiveToggle)}>
            <Icon name="check" size={14} />
          </button>
        )}
        <button type="button" className="btn btn-icon" data-tip="Delete" aria-label="Delete" onClick={act(onDelete)}>
          <Icon name="trash" size={14} />
        </button>
      </td>
    </tr>
  );
}
