// The encoder's ranks read from the library's own module, where no build serves them as a file
// of their own: the tests, the dev server and the benchmarks' one-script bundles.
export default () => import("gpt-tokenizer/bpeRanks/o200k_base").then((m) => m.default as (string | number[])[]);
