// "Plan your first release": the new workspace's first release with its bugfix and features.
import { useEffect, useRef, useState } from "react";
import { Icon } from "../../ui/shell/icons";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";
import type { VersionBumpKind } from "../../planning";
import {
  bumpVersion,
  duplicateVersionMessage,
  featuresOfProduct,
  isDuplicateVersion,
  releasesOfProduct,
  useBugfixesStore,
  useFeaturesStore,
  useProductsStore,
  useReleasesStore,
  versionBumpKinds,
  versionBumpLabels,
} from "../../planning";
import { useServices } from "../../ui/stores/services";
import { errorText } from "../../ui/shell/errorText";
import { useActiveProductStore } from "../../ui/stores";
import { DialogFrame } from "../notes/DialogFrame";
import { firstReleaseRecords, workspaceProduct } from "./firstRelease";

export interface FirstReleaseOnboardingProps {
  workspace: WorkspaceRef;
  onClose(): void;
  onOpenRelease(releaseId: string): void;
  uuid?: () => string;
}

export function FirstReleaseOnboarding({ workspace, onClose, onOpenRelease, uuid = () => crypto.randomUUID() }: FirstReleaseOnboardingProps) {
  const services = useServices();
  const products = useProductsStore((s) => s.items);
  const productsLoaded = useProductsStore((s) => s.loaded);
  const productId = useActiveProductStore((s) => s.activeId(workspace.path));
  const allReleases = useReleasesStore((s) => s.items);
  const [kind, setKind] = useState<VersionBumpKind>("minor");
  const [version, setVersion] = useState("0.1.0");
  const [name, setName] = useState("");
  const [titles, setTitles] = useState<string[]>([]);
  const [field, setField] = useState("");
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const checked = useRef(false);
  const madeProduct = useRef(false);

  const releases = productId ? releasesOfProduct(allReleases, productId) : [];
  const releaseCount = releases.length;
  useEffect(() => {
    setVersion(bumpVersion(releasesOfProduct(useReleasesStore.getState().items, productId ?? ""), kind));
    // The kind buttons set the text themselves; only a change in the release count moves it on.
  }, [releaseCount, productId]);

  useEffect(() => {
    if (!productsLoaded || checked.current) return;
    checked.current = true;
    const active = useActiveProductStore.getState();
    if (products.length > 0) {
      if (!active.activeId(workspace.path)) active.setActive(workspace.path, products[0].id);
      return;
    }
    if (madeProduct.current) return;
    madeProduct.current = true;
    const product = workspaceProduct(workspace.name, products, uuid(), Date.now());
    useProductsStore.getState().setItems([product]);
    active.setActive(workspace.path, product.id);
    services.products.saveAll(workspace.path, [product]).catch((err: unknown) => setError(errorText(err)));
  }, [productsLoaded, products, workspace, services, uuid]);

  useEscapeKey(onClose);

  const addTitle = () => {
    const title = field.trim();
    if (title === "") return;
    setTitles((list) => [...list, title]);
    setField("");
  };

  const create = async () => {
    if (!productId || creating) return;
    const trimmed = version.trim();
    if (isDuplicateVersion(releases, trimmed)) {
      setError(duplicateVersionMessage(trimmed));
      return;
    }
    setCreating(true);
    setError(null);
    const features = useFeaturesStore.getState().items;
    const made = firstReleaseRecords({
      productId,
      version: trimmed,
      name,
      featureTitles: titles,
      releases,
      features: featuresOfProduct(features, productId),
      uuid,
      now: Date.now(),
    });
    const nextReleases = [...useReleasesStore.getState().items, made.release];
    const nextBugfixes = [...useBugfixesStore.getState().items, made.bugfix];
    const nextFeatures = [...features, ...made.features];
    useReleasesStore.getState().setItems(nextReleases);
    useBugfixesStore.getState().setItems(nextBugfixes);
    useFeaturesStore.getState().setItems(nextFeatures);
    try {
      await Promise.all([
        services.releases.saveAll(workspace.path, nextReleases),
        services.bugfixes.saveAll(workspace.path, nextBugfixes),
        services.features.saveAll(workspace.path, nextFeatures),
      ]);
    } catch (err) {
      setError(errorText(err));
      setCreating(false);
      return;
    }
    onOpenRelease(made.release.id);
  };

  return (
    <DialogFrame
      label="Plan your first release"
      className="onb-modal"
      width="min(560px, 94vw)"
      icon="rocket"
      iconBackground="var(--accent)"
      title="Plan your first release"
      sub={`A versioned milestone to ship ${workspace.name} toward.`}
      dismissLabel="Skip"
      onDismiss={onClose}
      foot={
        <>
          <button type="button" className="btn btn-ghost" disabled={creating} onClick={onClose}>
            Skip for now
          </button>
          <div className="spacer" />
          <button type="button" className="btn btn-primary" disabled={!productId || version.trim() === "" || creating} onClick={() => void create()}>
            <Icon name="rocket" size={14} /> {creating ? "Creating…" : "Create release"}
          </button>
        </>
      }
    >
      <div className="onb-body">
        <div className="onb-spaces">
          <div>Vantrel is organised around the loop you run:</div>
          <div className="onb-loop">
            <span>
              <b>Plan</b> what to build
            </span>
            <Icon name="chevron-down" size={14} style={{ transform: "rotate(-90deg)" }} />
            <span>
              <b>Build</b> it with AI
            </span>
            <Icon name="chevron-down" size={14} style={{ transform: "rotate(-90deg)" }} />
            <span>
              <b>Analyze</b> what happened
            </span>
          </div>
        </div>
        <div className="field">
          <div className="field-label">Version</div>
          <div className="segset grouped" role="group" aria-label="Version bump">
            {versionBumpKinds.map((k) => (
              <button
                key={k}
                type="button"
                className={k === kind ? "on" : ""}
                aria-pressed={k === kind}
                data-tip={versionBumpLabels[k].hint}
                onClick={() => {
                  setKind(k);
                  setVersion(bumpVersion(releases, k));
                }}
              >
                {versionBumpLabels[k].label}
              </button>
            ))}
          </div>
          <input className="input" aria-label="Version" value={version} onChange={(e) => setVersion(e.target.value)} />
        </div>
        <div className="field">
          <label htmlFor="onb-name">
            Name <span className="muted">(optional)</span>
          </label>
          <input id="onb-name" className="input" placeholder="e.g. First cut" autoFocus value={name} onChange={(e) => setName(e.target.value)} />
        </div>
        <div className="field">
          <label htmlFor="onb-feature">
            Features in this release <span className="muted">(optional)</span>
          </label>
          <div className="onb-feature-add">
            <input
              id="onb-feature"
              className="input"
              placeholder="Name a feature…"
              value={field}
              onChange={(e) => setField(e.target.value)}
              onKeyDown={(e) => {
                if (e.key !== "Enter") return;
                e.preventDefault();
                addTitle();
              }}
            />
            <button type="button" className="btn btn-outline" disabled={field.trim() === ""} onClick={addTitle}>
              <Icon name="plus" size={14} /> Add
            </button>
          </div>
          {titles.map((title, i) => (
            <div key={i} className="onb-feature">
              <Icon name="columns" size={14} />
              <span>{title}</span>
              <button
                type="button"
                className="btn btn-icon"
                aria-label={`Remove ${title}`}
                onClick={() => setTitles((list) => list.filter((_, at) => at !== i))}
              >
                <Icon name="trash" size={13} />
              </button>
            </div>
          ))}
        </div>
        {error && (
          <div className="muted small" style={{ color: "var(--danger)" }}>
            {error}
          </div>
        )}
      </div>
    </DialogFrame>
  );
}
