// The box shown where a component has nothing to render yet, or failed to.
import type { ReactElement } from "react";
import { h } from "./react";
import type { PlaceholderProps } from "./types";

const DEFAULT_HINT = "100%,60px";

/** A `hint-size` text ("w,h") to its two CSS lengths; without a comma there is no height. */
export function parseHintSize(hint: string | null | undefined): { width: string; height?: string } {
  const text = hint ?? DEFAULT_HINT;
  const comma = text.indexOf(",");
  if (comma < 0) return { width: text.trim() };
  return { width: text.slice(0, comma).trim(), height: text.slice(comma + 1).trim() };
}

/** Sized by the hint ("100%,60px" without one); an error is shown inside it. */
export function Placeholder({ name, hintSize, error }: PlaceholderProps): ReactElement {
  const { width, height } = parseHintSize(hintSize);
  return h(
    "div",
    { className: "sc-placeholder", title: name, style: { width, height } },
    error ? h("div", { className: "sc-placeholder-error" }, name ? `${name}: ${error}` : error) : null,
  );
}
