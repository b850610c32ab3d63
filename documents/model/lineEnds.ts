// A document keeps the line breaks it was written with. The editor works on text with line
// feeds only (it splits at every CR LF, lone CR and LF), so what it gives back is mapped onto
// the file's own breaks before it reaches the buffer, and a file that is merely shown is never
// different from what was read.

export type LineBreak = "\n" | "\r\n" | "\r";

const ANY_BREAK = /\r\n|\r|\n/g;

/** The text with every CR LF and lone CR turned into a line feed, as the editor holds it. */
export function toLineFeeds(text: string): string {
  return text.indexOf("\r") < 0 ? text : text.replace(/\r\n?/g, "\n");
}

/** The break most lines of the text end with; a line feed for a text of one line or a tie with it. */
export function dominantLineBreak(text: string): LineBreak {
  if (text.indexOf("\r") < 0) return "\n";
  let lf = 0;
  let crlf = 0;
  let cr = 0;
  for (const match of text.matchAll(ANY_BREAK)) {
    if (match[0] === "\n") lf++;
    else if (match[0] === "\r\n") crlf++;
    else cr++;
  }
  if (crlf > lf && crlf >= cr) return "\r\n";
  if (cr > lf && cr > crlf) return "\r";
  return "\n";
}

/** Text with line feeds only, written with `lineBreak` instead. */
export function withLineBreak(text: string, lineBreak: LineBreak): string {
  return lineBreak === "\n" ? text : text.split("\n").join(lineBreak);
}

/**
 * `edited` (line feeds only) written with the breaks of `previous`, the text it was edited
 * from: lines before and after the edited stretch keep their own breaks exactly, lines inside
 * it take the breaks of the lines they replace, and new lines the file's usual break. So
 * `withLineBreaksOf(p, toLineFeeds(p))` is `p` for every text, mixed breaks included.
 */
export function withLineBreaksOf(previous: string, edited: string): string {
  if (previous.indexOf("\r") < 0) return edited;
  const lines: string[] = [];
  const breaks: string[] = [];
  let at = 0;
  for (const match of previous.matchAll(ANY_BREAK)) {
    lines.push(previous.slice(at, match.index));
    breaks.push(match[0]);
    at = match.index! + match[0].length;
  }
  lines.push(previous.slice(at));
  const next = edited.split("\n");
  const usual = dominantLineBreak(previous);
  const last = Math.min(lines.length, next.length);
  let head = 0;
  while (head < last && lines[head] === next[head]) head++;
  let tail = 0;
  while (tail < last - head && lines[lines.length - 1 - tail] === next[next.length - 1 - tail]) tail++;
  // Line j of the edited text stands where line `source(j)` of the previous one stood.
  const source = (j: number): number => {
    if (j < head) return j;
    if (j >= next.length - tail) return lines.length - (next.length - j);
    // Inside, lines are matched from the end of the stretch: a split line keeps its break on
    // its last part, a joined line takes the break of the last line joined.
    const p = j + lines.length - next.length;
    return p >= head ? p : -1;
  };
  let out = "";
  for (let j = 0; j < next.length; j++) {
    out += next[j];
    if (j === next.length - 1) break;
    const p = source(j);
    out += p >= 0 && p < breaks.length ? breaks[p] : usual;
  }
  return out;
}
