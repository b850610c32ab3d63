// The filter field above a long list of documents.
export function FilterField(props: { value: string; onChange: (value: string) => void; className?: string }) {
  return (
    <input
      className={props.className ? `input-text ${props.className}` : "input-text"}
      aria-label="Filter documents"
      placeholder="Filter documents…"
      value={props.value}
      onChange={(e) => props.onChange(e.target.value)}
    />
  );
}
