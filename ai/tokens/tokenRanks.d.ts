// The encoder's table of ranks, served by the build's `tokenRanks` plugin (tools/tokenRanks.ts).
declare module "virtual:token-ranks" {
  /** Reads the `o200k_base` ranks: the piece (or its bytes) of every rank, in rank order. */
  const loadRanks: () => Promise<(string | number[])[]>;
  export default loadRanks;
}
