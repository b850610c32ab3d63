// Texts that exercise the split pattern's corners: scripts, contractions, digits,
// white-space runs, CR-LF, emoji sequences and the encoding's special markers.

export const specialMarkers = [
  "<|endoftext|>",
  "<|fim_prefix|>",
  "<|fim_middle|>",
  "<|fim_suffix|>",
  "<|im_start|>",
  "<|im_end|>",
  "<|im_sep|>",
  "<|endofprompt|>",
];

export const tokenFixture: readonly string[] = [
  "---\ntitle: \"Release plan\"\ntype: plans\n---\n\n# Release 1.2\n\n- [ ] Ship the **composer**\n- [x] Fix `countTokens()`\n",
  "They'll say it's fine; we'd've CHECKED IT'S OK. I'M sure you're RIGHT.",
  "Numbers: 1234567890 3.14159 1,000,000 0x1F 2026-12-15T20:15:57Z",
  "    indented\t\ttabs   \n\n\n   trailing spaces   \r\nCRLF line\r\n",
  "日本語のテキストと中文文本，还有한국어 텍스트.",
  "Кириллица и ελληνικά и العربية و עברית",
  "Emoji: 👍🏽 👨‍👩‍👧‍👦 🇩🇪 ❤️ and combining: e\u0301 a\u0308 n\u0303",
  "```ts\nexport function f(x: number): number {\n  return x ** 2; // square\n}\n```",
  `Markers as text: ${specialMarkers.join(" ")} and <|not_a_marker|>`,
  "<|im_start|>user\nhello<|im_end|>",
  "x".repeat(3000) + " " + "ab ".repeat(500),
];
