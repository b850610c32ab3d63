// Tests count synchronously, as the window's views do once the encoder is in.
import { loadTokenEncoder } from "./tokenCounter";

await loadTokenEncoder();
