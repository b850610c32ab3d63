// The modal frame of the planning dialogs: scrim, heading with icon and line, and a foot.
// A click on the scrim and Escape close it.
import { useCallback, type ReactNode, useRef } from "react";
import { useModalFocus } from "../../../ui/shell/useModalFocus";
import { Icon } from "../../../ui/shell/icons";
import { useEscapeKey } from "../../../ui/shell/useEscapeKey";

export function PlanningModal(props: {
  title: string;
  line: string;
  icon: string;
  width: number;
  onClose(): void;
  /** The heading's button; "Close" when absent. */
  headButton?: ReactNode;
  foot?: ReactNode;
  children: ReactNode;
}) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const { onClose } = props;
  const close = useCallback(() => onClose(), [onClose]);
  useEscapeKey(close);
  return (
    <div className="scrim center dialog-scrim" onClick={close}>
      <div ref={modal}
        className="modal dialog-panel"
        role="dialog"
        aria-modal="true"
        aria-label={props.title}
        style={{ width: `min(${props.width}px, 94vw)` }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="dialog-head">
          <Icon name={props.icon} size={16} />
          <div>
            <h3 className="dialog-title">{props.title}</h3>
            <p className="muted">{props.line}</p>
          </div>
          <span className="spacer" />
          {props.headButton ?? (
            <button type="button" className="btn btn-ghost" onClick={close}>
              Close
            </button>
          )}
        </div>
        {props.children}
        {props.foot && (
          <div className="dialog-foot">
            <span className="spacer" />
            <button type="button" className="btn btn-ghost" onClick={close}>
              Cancel
            </button>
            {props.foot}
          </div>
        )}
      </div>
    </div>
  );
}
