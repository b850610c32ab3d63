// Entry of the runtime script: everything runs inside the bundle's one function, and the page
// gets only the window API.
import { startRuntime } from "./start";

void startRuntime(window, document);
