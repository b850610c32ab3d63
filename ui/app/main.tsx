// The interface's entry: styles and fonts first, then the start-up of this window. The
// subsystems that own `services` namespaces pass their builders to `startApp` as they join.
import "../styles/index.css";
import "../styles/fonts";
import { startApp } from "./bootstrap";

startApp({});
