import { useRef } from "react";
import { useModalFocus } from "../../../ui/shell/useModalFocus";
import type { ReactNode } from "react";
import { useOwnEscape } from "../../../ui/shell/useEscapeKey";

/**
 * A library modal: heading, "Close", a click outside or Escape close it without saving.
 * Escape is caught in the capture phase and stopped there, so the settings modal beneath stays
 * open; while a shared confirm or prompt dialog is up (`escapeOff`), Escape is left to it.
 */
export function ModalPanel(props: {
  title: string;
  subtitle?: string;
  width?: number;
  escapeOff?: boolean;
  onClose(): void;
  children: ReactNode;
  foot?: ReactNode;
}) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useOwnEscape(() => {
    if (props.escapeOff) return false;
    props.onClose();
  });
  return (
    <div className="scrim center library-scrim" onClick={props.onClose}>
      <div ref={modal}
        className="modal library-modal"
        role="dialog"
        aria-modal="true"
        aria-label={props.title}
        style={{ width: `min(${props.width ?? 640}px, 94vw)` }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="dialog-head library-modal-head">
          <div>
            <h3 className="dialog-title">{props.title}</h3>
            {props.subtitle && <p className="dialog-label">{props.subtitle}</p>}
          </div>
          <span className="spacer" />
          <button type="button" className="btn btn-ghost" onClick={props.onClose}>
            Close
          </button>
        </div>
        <div className="dialog-body library-modal-body">{props.children}</div>
        {props.foot && <div className="dialog-foot">{props.foot}</div>}
      </div>
    </div>
  );
}
