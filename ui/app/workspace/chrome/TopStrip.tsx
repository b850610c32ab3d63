// The band above the rail and the app area: brand, quick navigation, the active milestone,
// background jobs and notifications.
import { Icon } from "../../../shell/icons";
import { BrandMark } from "../../../frame/BrandMark";
import { badgeText, type Milestone } from "./chromeText";

export function TopStrip(props: {
  milestone: Milestone | null;
  todayActive: boolean;
  nextReleaseEnabled: boolean;
  nextFeatureEnabled: boolean;
  unreadCount: number;
  activeJobs: number;
  onToday: () => void;
  onNextRelease: () => void;
  onNextFeature: () => void;
  onMilestone: () => void;
  onNotifications: () => void;
  onJobs: () => void;
}) {
  const { milestone, activeJobs, unreadCount } = props;
  const running = activeJobs > 0;
  return (
    <header className="topstrip">
      <div className="brand">
        <BrandMark />
        <span>Vantrel</span>
      </div>
      <nav className="topnav-seg" aria-label="Quick navigation">
        <button type="button" className={`topnav-link${props.todayActive ? " on" : ""}`} onClick={props.onToday}>
          Today
        </button>
        <QuickLink tip="Open the active release" enabled={props.nextReleaseEnabled} onClick={props.onNextRelease}>
          Next release
        </QuickLink>
        <QuickLink tip="Open the next unfinished feature" enabled={props.nextFeatureEnabled} onClick={props.onNextFeature}>
          Next feature
        </QuickLink>
      </nav>
      <span className="topstrip-spacer" />
      {milestone && (
        <button type="button" className="milestone-pill" data-tip="Open releases" onClick={props.onMilestone}>
          <span className="ms-label">{milestone.label}</span>
          <span className="ms-bar">
            <span className="ms-fill" style={{ display: "block", width: `${milestone.percent}%` }} />
          </span>
          <span className="ms-pct">{milestone.percent}%</span>
        </button>
      )}
      <button
        type="button"
        className="btn btn-icon notif-btn"
        data-tip={running ? `${activeJobs} running` : "Background jobs"}
        aria-label="Background jobs"
        onClick={props.onJobs}
      >
        {running ? <Icon name="loader" className="jobs-spin" /> : <Icon name="history" />}
        {running && <span className="notif-badge">{badgeText(activeJobs)}</span>}
      </button>
      <button type="button" className="btn btn-icon notif-btn" data-tip="Notifications" aria-label="Notifications" onClick={props.onNotifications}>
        <Icon name="bell" />
        {unreadCount > 0 && <span className="notif-badge">{badgeText(unreadCount)}</span>}
      </button>
    </header>
  );
}

function QuickLink(props: { tip: string; enabled: boolean; onClick: () => void; children: string }) {
  return (
    <button type="button" className="topnav-link" data-tip={props.tip} disabled={!props.enabled} onClick={props.onClick}>
      {props.children}
    </button>
  );
}
