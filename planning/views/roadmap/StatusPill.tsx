import type { ReleaseStatus } from "../../model/records";
import { normalizeReleaseStatus } from "../../rules/releases";
import { releaseStatusLabels } from "../../model/vocabularies";

/** The release status as a pill, coloured by status. */
export function StatusPill({ status }: { status: ReleaseStatus }) {
  const shown = normalizeReleaseStatus(status);
  return <span className={`release-pill is-${shown}`}>{releaseStatusLabels[shown]}</span>;
}
