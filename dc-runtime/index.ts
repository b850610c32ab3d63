// The built runtime as text, for the preview host to place inline in a design preview.
// `node dc-runtime/build.mjs` writes the file before the UI build reads it.
export { default as DC_RUNTIME_TEXT } from "./dist/dc-runtime.js?raw";
