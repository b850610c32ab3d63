// The three families, bundled with the UI so they load with no network.
import "@fontsource-variable/space-grotesk";
import "@fontsource/spectral/400.css";
import "@fontsource/spectral/400-italic.css";
import "@fontsource/spectral/500.css";
import "@fontsource/spectral/600.css";
import "@fontsource-variable/jetbrains-mono";
