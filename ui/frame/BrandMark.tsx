// The product mark: drawn in the current text colour through a one-colour mask image.
export function BrandMark({ size }: { size?: number }) {
  return <span className="mono-mark" role="img" aria-label="Vantrel" style={size ? { width: size, height: size } : undefined} />;
}
