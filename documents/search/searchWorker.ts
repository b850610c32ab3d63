// The Web Worker that holds the search index, off the page's thread.
import { createSearchHost, type ToSearchHost } from "./searchHost";

const scope = self as unknown as { postMessage(message: unknown): void; onmessage: ((event: MessageEvent<ToSearchHost>) => void) | null };
const host = createSearchHost(
  (message) => scope.postMessage(message),
  (run) => setTimeout(run, 0),
);
scope.onmessage = (event) => host.receive(event.data);
