// Types of build.mjs, for the tests that import its checks.
export declare const REQUIRED_WORDS: readonly string[];
export interface Pin {
  define: string;
  pkg: string;
  version: string;
  file: string;
}
export declare const PINNED: readonly Pin[];
export declare function checkRuntimeText(text: string): string[];
export declare function pinnedDigest(pin: Pin, nodeModules?: string): string | null;
export declare function buildRuntimeText(opts?: { log?: (message: string) => void }): Promise<string>;
