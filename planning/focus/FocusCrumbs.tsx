import { useEffect, type ReactNode } from "react";
import { focusEntry, type ActiveContextStore } from "./activeContext";
import { Icon } from "./icons";
import { resolveFocus, type FocusSources } from "./resolveFocus";

export const FOCUS_TIP = "What you're focused on — set it on the Releases / Features pages";

/**
 * The focus release and feature of the active product, shown after the
 * workspace crumbs of the top bar. It also keeps the stored focus current: a
 * stale or automatic entry is rewritten as automatic, once the releases and
 * features stores are loaded, so nothing is written during a workspace load.
 */
export function FocusCrumbs(props: {
  sources: FocusSources;
  focus: ActiveContextStore;
  onOpenRelease: (releaseId: string) => void;
  onOpenFeature: (featureId: string) => void;
}) {
  const { sources, focus } = props;
  const byProduct = focus((state) => state.byProduct);
  const { release, feature, writeBack } = resolveFocus(sources, focusEntry(byProduct, sources.productId));

  // Keyed by value (writeKey stands for writeBack): a new resolution object on
  // every render must not rewrite the store.
  const writeKey = writeBack ? JSON.stringify(writeBack) : null;
  useEffect(() => {
    if (!writeBack) return;
    const store = focus.getState();
    if (writeBack.kind === "release") store.setRelease(writeBack.productId, writeBack.releaseId, { auto: true });
    else store.setFeature(writeBack.productId, writeBack.featureId, writeBack.releaseId, { auto: true });
  }, [writeKey, focus]);

  if (!release) return null;
  return (
    <span className="focus-crumbs">
      <span className="crumb-sep">/</span>
      <span className="focus-star" data-tip={FOCUS_TIP} aria-label={FOCUS_TIP}>
        <Icon name="star" filled />
      </span>
      <CrumbButton icon="rocket" tip="Open focused release" onClick={() => props.onOpenRelease(release.id)}>
        {release.version}
      </CrumbButton>
      {feature && (
        <>
          <span className="crumb-sep">/</span>
          <CrumbButton icon="columns" tip="Open focused feature" onClick={() => props.onOpenFeature(feature.id)}>
            {feature.title}
          </CrumbButton>
        </>
      )}
    </span>
  );
}

function CrumbButton(props: { icon: string; tip: string; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" className="crumb-btn" data-tip={props.tip} aria-label={props.tip} onClick={props.onClick}>
      <Icon name={props.icon} />
      <span>{props.children}</span>
    </button>
  );
}
