// The help viewer: mounted once at the app root, shown while the help store is open.
import { useCallback, useRef } from "react";
import { useModalFocus } from "../../shell/useModalFocus";
import { useServices } from "../../stores/services";
import { useHelpStore } from "../../stores";
import { Icon } from "../../shell/icons";
import { useEscapeKey } from "../../shell/useEscapeKey";
import { keyLabel } from "../../shell/keyNames";
import { HELP_DOCS, helpDocFor, helpLinkAction, wikilinkSlug, type HelpDoc } from "./helpDocs";
import { shellParts } from "../workspace/parts";
import "./help.css";

const showKeys = (keys: string) => keyLabel(keys);

/** `docs` exists for tests; the window always shows the compiled documents. */
export function HelpViewer({ docs = HELP_DOCS }: { docs?: readonly HelpDoc[] }) {
  const { MarkdownView } = shellParts();
  const open = useHelpStore((s) => s.open);
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal, open);
  const slug = useHelpStore((s) => s.slug);
  const services = useServices();
  const hide = useCallback(() => useHelpStore.getState().hide(), []);
  // Installed for the viewer's whole life: Escape while closed is a no-op.
  useEscapeKey(hide);

  const onWikilink = useCallback(
    (target: string) => {
      const wanted = wikilinkSlug(target);
      if (docs.some((d) => d.slug === wanted)) useHelpStore.getState().goto(wanted);
    },
    [docs],
  );
  const onLink = useCallback(
    (href: string) => {
      const action = helpLinkAction(href, docs);
      if (action.kind === "doc") useHelpStore.getState().goto(action.slug);
      else if (action.kind === "external") {
        try {
          services.openExternal(href);
        } catch {
          // A refused link leaves no trace in the viewer.
        }
      }
    },
    [docs, services],
  );

  if (!open) return null;
  const doc = helpDocFor(docs, slug);
  return (
    <div className="scrim center help-scrim" onClick={hide}>
      <div ref={modal} className="help-modal" role="dialog" aria-modal="true" aria-label="Help & documentation" onClick={(e) => e.stopPropagation()}>
        <header className="help-head">
          <span className="ch-ic help-badge" aria-hidden="true">
            <Icon name="book" size={16} />
          </span>
          <h2 className="help-title">Help &amp; documentation</h2>
          <button type="button" className="btn btn-ghost" onClick={hide}>
            Close
          </button>
        </header>
        <div className="help-body">
          <nav className="help-nav" aria-label="Help documents">
            {docs.map((d) => (
              <button
                key={d.slug}
                type="button"
                className={d === doc ? "help-nav-item on" : "help-nav-item"}
                aria-current={d === doc ? "page" : undefined}
                data-tip={d.summary || undefined}
                onClick={() => useHelpStore.getState().goto(d.slug)}
              >
                {d.title}
              </button>
            ))}
          </nav>
          {/* Keyed so that another document starts scrolled to its top. */}
          <article className="help-content" key={doc?.slug}>
            {doc && <MarkdownView source={doc.body} onOpenWikilink={onWikilink} onOpenExternal={onLink} keyLabel={showKeys} />}
          </article>
        </div>
      </div>
    </div>
  );
}
