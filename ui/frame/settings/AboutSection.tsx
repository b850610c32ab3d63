import { Icon } from "../../shell/icons";
import { versionText } from "./settingsTables";

export function AboutSection() {
  return (
    <div className="settings-section about-section">
      <div className="about-identity">
        <span className="about-mark" aria-hidden="true">
          <Icon name="layers" size={18} />
        </span>
        <div>
          <div className="about-name">Vantrel</div>
          <div className="about-tag">Local-first · offline · markdown</div>
        </div>
        <span className="about-version">{versionText}</span>
      </div>
      <div className="about-row">
        <div className="label">Storage</div>
        <div className="hint">Workspace files plus a hidden .vantrel/ sidecar. No cloud.</div>
      </div>
      <div className="about-row">
        <div className="label">Telemetry</div>
        <div className="hint">None. Vantrel does no usage tracking.</div>
      </div>
    </div>
  );
}
