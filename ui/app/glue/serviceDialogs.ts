// Services are built before any view exists, but a few of them must ask the user (the map
// document asks before it replaces a `Flow.md` the user wrote). They ask through this bridge,
// and the view that hosts the shared dialogs attaches its `confirm` while it is shown.
import type { ConfirmOptions } from "../../shell/useDialogs";

type Confirm = (options: ConfirmOptions) => Promise<boolean>;

export interface ServiceDialogs {
  /** Asks through the attached dialog; with none attached the answer is "no", so nothing is replaced. */
  confirm(options: ConfirmOptions): Promise<boolean>;
  /** Attaches the shared confirm dialog; returns the function that detaches it again. */
  attach(confirm: Confirm): () => void;
}

export function createServiceDialogs(): ServiceDialogs {
  let attached: Confirm | null = null;
  return {
    confirm: (options) => (attached ? attached(options) : Promise.resolve(false)),
    attach(confirm) {
      attached = confirm;
      return () => {
        if (attached === confirm) attached = null;
      };
    },
  };
}

/** The window's one bridge. */
export const serviceDialogs = createServiceDialogs();
