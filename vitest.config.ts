import { defineConfig } from "vitest/config";
import { tokenRanks } from "./tools/tokenRanks.js";

// Unit tests sit beside their modules in every UI folder. A test that needs a DOM
// says so with a `// @vitest-environment jsdom` line at its top.
export default defineConfig({
  esbuild: { jsx: "automatic" },
  plugins: [tokenRanks()],
  test: {
    include: [
      "ui/**/*.test.{ts,tsx}",
      "documents/**/*.test.{ts,tsx}",
      "ai/**/*.test.{ts,tsx}",
      "planning/**/*.test.{ts,tsx}",
      "overviews/**/*.test.{ts,tsx}",
      "designs/**/*.test.{ts,tsx}",
      "dc-runtime/**/*.test.{ts,tsx}",
      "tools/**/*.test.ts",
    ],
    environment: "node",
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
