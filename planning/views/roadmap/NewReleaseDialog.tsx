// Creates a release together with its bugfix.
import { useMemo, useState } from "react";
import type { ReleaseStatus, VersionBumpKind } from "../../model/records";
import { releaseStatuses, releaseStatusLabels, versionBumpKinds, versionBumpLabels } from "../../model/vocabularies";
import { bumpVersion, duplicateVersionMessage, isDuplicateVersion, releasesOfProduct, todayDate } from "../../rules/releases";
import { DateField } from "../../dates/DateField";
import { useServices } from "../../../ui/stores/services";
import { PlanningModal } from "../prefs/PlanningModal";
import { useToastStore } from "../../../ui/stores";
import { saveList } from "../prefs/saveList";
import { useActiveProduct, useAllBugfixes, useAllReleases } from "../prefs/usePlanning";
import { newReleaseRecords } from "./roadmap";
import { useBugfixesStore, useReleasesStore } from "../../stores";

export function NewReleaseDialog({ onClose, onCreated }: { onClose(): void; onCreated?(releaseId: string): void }) {
  const services = useServices();
  const { workspacePath, productId } = useActiveProduct();
  const releases = useAllReleases();
  const bugfixes = useAllBugfixes();
  const productReleases = useMemo(() => (productId ? releasesOfProduct(releases, productId) : []), [releases, productId]);
  const [kind, setKind] = useState<VersionBumpKind>("minor");
  // The proposal is made on opening and on each kind choice only; later release changes leave it.
  const [version, setVersion] = useState(() => bumpVersion(productReleases, "minor"));
  const [status, setStatus] = useState<ReleaseStatus>("planned");
  const [name, setName] = useState("");
  const [date, setDate] = useState<string | undefined>(undefined);
  const [notes, setNotes] = useState("");

  const create = () => {
    if (!productId) return;
    const chosen = version.trim() || bumpVersion(productReleases, kind);
    if (isDuplicateVersion(productReleases, chosen)) {
      useToastStore.getState().error(duplicateVersionMessage(chosen));
      return;
    }
    const { release, bugfix } = newReleaseRecords(
      { version: chosen, name, status, date, notes },
      { productId, productReleases, today: todayDate(), now: Date.now(), newId: () => crypto.randomUUID() },
    );
    const nextReleases = [...releases, release];
    const nextBugfixes = [...bugfixes, bugfix];
    useReleasesStore.getState().setItems(nextReleases);
    useBugfixesStore.getState().setItems(nextBugfixes);
    saveList("releases", workspacePath, nextReleases, (ws, items) => services.releases.saveAll(ws, items));
    saveList("bugfixes", workspacePath, nextBugfixes, (ws, items) => services.bugfixes.saveAll(ws, items));
    onCreated?.(release.id);
    onClose();
  };

  return (
    <PlanningModal
      title="New release"
      line="A versioned milestone to ship toward."
      icon="rocket"
      width={520}
      onClose={onClose}
      foot={
        <button type="button" className="btn btn-primary" disabled={!productId || version.trim() === ""} onClick={create}>
          Create release
        </button>
      }
    >
        <div className="dialog-body planning-form">
          <div className="field">
            <span className="dialog-label">Version</span>
            <span className="planning-bumps" role="group" aria-label="Version bump">
              {versionBumpKinds.map((k) => (
                <button
                  key={k}
                  type="button"
                  className={`btn btn-outline${k === kind ? " is-on" : ""}`}
                  aria-pressed={k === kind}
                  data-tip={versionBumpLabels[k].hint}
                  onClick={() => {
                    setKind(k);
                    setVersion(bumpVersion(productReleases, k));
                  }}
                >
                  {versionBumpLabels[k].label}
                </button>
              ))}
            </span>
            <input className="input" aria-label="Version" autoFocus value={version} onChange={(e) => setVersion(e.target.value)} />
          </div>
          <label className="field">
            <span className="dialog-label">Status</span>
            <select className="input input-select" aria-label="Status" value={status} onChange={(e) => setStatus(e.target.value as ReleaseStatus)}>
              {releaseStatuses.map((s) => (
                <option key={s} value={s}>
                  {releaseStatusLabels[s]}
                </option>
              ))}
            </select>
          </label>
          <label className="field">
            <span className="dialog-label">Name</span>
            <input
              className="input"
              aria-label="Name"
              placeholder="e.g. Version history"
              value={name}
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") create();
              }}
            />
          </label>
          <div className="field">
            <span className="dialog-label">Target date</span>
            <DateField value={date} onChange={setDate} placeholder="Set date" ariaLabel="Target date" />
          </div>
          <label className="field">
            <span className="dialog-label">Notes</span>
            <textarea className="input" aria-label="Notes" rows={4} placeholder="What ships in this release?" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </label>
        </div>
    </PlanningModal>
  );
}
