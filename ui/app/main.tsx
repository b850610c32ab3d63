// The interface's entry: styles and fonts first, then the start-up of this window. The
// documents and AI subsystems join through `appWiring`; the other namespaces are stand-ins.
import "../styles/index.css";
import "../styles/fonts";
import { appWiring } from "./appWiring";
import { startApp } from "./bootstrap";

startApp(appWiring);
