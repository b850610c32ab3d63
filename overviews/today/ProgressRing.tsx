// A release's progress as a ring that fills clockwise from the top.
const R = 30;
export const RING_CIRCUMFERENCE = 2 * Math.PI * R;

export function ProgressRing({ percent }: { percent: number }) {
  const clamped = Math.min(100, Math.max(0, Number.isFinite(percent) ? percent : 0));
  return (
    <svg className="today-ring" width={76} height={76} viewBox="0 0 76 76" role="img" aria-label={`${clamped}%`}>
      <circle cx={38} cy={38} r={R} fill="none" stroke="var(--bg-hover)" strokeWidth={8} />
      <circle
        cx={38}
        cy={38}
        r={R}
        fill="none"
        stroke="var(--accent)"
        strokeWidth={8}
        strokeLinecap="round"
        strokeDasharray={RING_CIRCUMFERENCE}
        strokeDashoffset={RING_CIRCUMFERENCE * (1 - clamped / 100)}
        transform="rotate(-90 38 38)"
      />
      <text x={38} y={42} textAnchor="middle" className="today-ring-pct">
        {clamped}%
      </text>
    </svg>
  );
}
