/** Halves round up, as the short ages are read by people, not compared. */
function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/** How the calendar date of an old time is written; both default to the user's. */
export interface RelativeTimeFormat {
  locale?: string;
  timeZone?: string;
}

/**
 * A short age: "just now", "<n>m ago", "<n>h ago", "<n>d ago", else the date in
 * the locale's short form. Each step rounds the value of the step before.
 */
export function relativeTime(time: number, now: number = Date.now(), format: RelativeTimeFormat = {}): string {
  const seconds = Math.max(0, roundHalfUp((now - time) / 1000));
  if (seconds < 45) return "just now";
  const minutes = roundHalfUp(seconds / 60);
  if (minutes < 60) return `${minutes}m ago`;
  const hours = roundHalfUp(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  const days = roundHalfUp(hours / 24);
  if (days < 7) return `${days}d ago`;
  return new Intl.DateTimeFormat(format.locale, { dateStyle: "short", timeZone: format.timeZone }).format(new Date(time));
}
