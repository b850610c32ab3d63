// The documents folder's public surface: other folders import from here only.
export type { Doc, DocType } from "./model/doc";
export {
  buildDoc,
  docStatusLabels,
  docTypeColors,
  docTypeFromFileName,
  docTypeLabels,
  docTypeOrder,
  isMarkdownFile,
  newDocText,
  normalizeDocType,
  setPinnedKey,
  setReleaseKey,
  setTypeKey,
  stripMarkdownExtension,
} from "./model/doc";
export type { FrontmatterScalar, FrontmatterValue, ParsedFrontmatter } from "./model/frontmatter";
export {
  parseFrontmatter,
  parseInlineList,
  parseScalar,
  removeFrontmatterKey,
  setFrontmatterKey,
} from "./model/frontmatter";
export type { RelativeTimeFormat } from "./model/relativeTime";
export { relativeTime } from "./model/relativeTime";
