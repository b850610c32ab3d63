import { defineConfig } from "vite";
import { resolve } from "node:path";
import { tokenRanks } from "./tools/tokenRanks.js";

// Two pages: the app page of every window and the page loaded into the design preview
// frame. The host serves the output from its embedded table under its own scheme, so every
// reference is an absolute path from the site root.
export default defineConfig({
  base: "/",
  esbuild: { jsx: "automatic" },
  plugins: [tokenRanks()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    rollupOptions: {
      input: {
        index: resolve(import.meta.dirname, "index.html"),
        "design-preview-frame": resolve(import.meta.dirname, "design-preview-frame.html"),
      },
    },
  },
  server: { port: 1420, strictPort: true },
});
