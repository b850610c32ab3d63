import type { ClipboardPort } from "../ports";
import type { Sender } from "./types";

/** Puts the payload on the clipboard; a clipboard failure rejects. */
export function createCopySender(clipboard: ClipboardPort): Sender {
  return {
    id: "copy",
    label: "Copy to clipboard",
    available: async () => true,
    async send(req) {
      await clipboard.writeText(req.payload);
      return { output: "Copied to clipboard. Paste it into your agent." };
    },
  };
}
