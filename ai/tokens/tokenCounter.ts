import { countTokens } from "gpt-tokenizer/encoding/o200k_base";

/** Counts `o200k_base` tokens. Synchronous; 0 for an empty text; never throws. */
export interface TokenCounter {
  count(text: string | null | undefined): number;
}

// Document texts may hold the encoding's special markers ("<|endoftext|>" and the
// like). The encoder's default refuses such a text; an empty disallowed set makes it
// count the markers as the ordinary characters they are in a document.
const ORDINARY_TEXT = { disallowedSpecial: new Set<string>() };

const utf8 = new TextEncoder();

/** The shared counter over gpt-tokenizer's `o200k_base` encoding. */
export function createTokenCounter(): TokenCounter {
  return {
    count(text) {
      if (!text) return 0;
      try {
        return countTokens(text, ORDINARY_TEXT);
      } catch {
        // The counter is called while views draw, so it must answer. A byte-pair
        // token covers at least one UTF-8 byte, so the byte length is an upper bound
        // that keeps budget checks on the safe side.
        return utf8.encode(text).length;
      }
    },
  };
}
