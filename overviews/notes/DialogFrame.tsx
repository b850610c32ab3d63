// The frame of the capture dialogs: a centred scrim that closes the dialog on a click, and a
// panel with an icon square, a title, a sub-line and a close button, a body and a foot.
import { useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import type { ReactNode } from "react";
import { Icon } from "../../ui/shell/icons";
import "./capture.css";

export interface DialogFrameProps {
  /** The dialog's accessible name. */
  label: string;
  className: string;
  width: string;
  maxHeight?: string;
  icon: string;
  iconBackground: string;
  title: string;
  sub: ReactNode;
  /** The head button's text; it and the scrim call `onDismiss`. */
  dismissLabel?: string;
  onDismiss(): void;
  children: ReactNode;
  foot: ReactNode;
}

export function DialogFrame(props: DialogFrameProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const { onDismiss } = props;
  return (
    <div className="scrim center" onClick={onDismiss}>
      <div ref={modal}
        className={`composer-modal ${props.className}`}
        role="dialog"
        aria-label={props.label}
        style={{ width: props.width, maxHeight: props.maxHeight }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="composer-head">
          <span className="composer-icon" style={{ background: props.iconBackground }}>
            <Icon name={props.icon} size={18} />
          </span>
          <div>
            <div className="composer-title">{props.title}</div>
            <div className="muted">{props.sub}</div>
          </div>
          <div className="spacer" />
          <button type="button" className="btn btn-ghost" onClick={onDismiss}>
            {props.dismissLabel ?? "Close"}
          </button>
        </div>
        {props.children}
        <div className="dialog-foot">{props.foot}</div>
      </div>
    </div>
  );
}
