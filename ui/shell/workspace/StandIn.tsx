// Plain panels in the place of views and dialogs whose subsystems are not part of this build.
// Each names the view it stands for, so a route or an overlay is still reachable and visible.
import type { ReactNode } from "react";
import { useEscapeKey } from "../useEscapeKey";

export function StandInView(props: { view: string; eyebrow: string; title: string; children?: ReactNode }) {
  return (
    <div className="tool-view" data-view={props.view}>
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">{props.eyebrow}</div>
              <h1 className="tool-title">{props.title}</h1>
            </div>
          </div>
          <div className="tool-empty">
            <p>{props.view} is not part of this build yet.</p>
            {props.children}
          </div>
        </div>
      </div>
    </div>
  );
}

/** A modal stand-in: a scrim (its click closes), a panel with the view's name, Escape closes. */
export function StandInOverlay(props: { view: string; title: string; className?: string; onClose: () => void; children?: ReactNode }) {
  useEscapeKey(props.onClose);
  return (
    <div className={`scrim center ${props.className ?? ""}`} onClick={props.onClose}>
      <div
        className="modal standin-modal"
        role="dialog"
        aria-label={props.title}
        data-view={props.view}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="dialog-head">
          <h3 className="dialog-title">{props.title}</h3>
        </div>
        <div className="dialog-body">
          <p className="dialog-message">{props.view} is not part of this build yet.</p>
          {props.children}
        </div>
        <div className="dialog-foot">
          <span className="spacer" />
          <button type="button" className="btn btn-outline" onClick={props.onClose}>
            Close
          </button>
        </div>
      </div>
    </div>
  );
}
