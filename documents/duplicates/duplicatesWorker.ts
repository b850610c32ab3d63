// The Web Worker that finds duplicate passages off the page's thread. It lives as long as the
// duplicates view, so a run after a save splits only the texts it has not met.
import { findDuplicates } from "./duplicates";
import { runFinder, type ToDuplicatesWorker } from "./duplicatesRun";

const scope = self as unknown as { postMessage(message: unknown): void; onmessage: ((event: MessageEvent<ToDuplicatesWorker>) => void) | null };
const receive = runFinder(findDuplicates, (message) => scope.postMessage(message));
scope.onmessage = (event) => receive(event.data);
