// Shapes shared by the compiler, the host component and the runtime.
import type { ReactNode, ComponentType } from "react";

/** Named values a template renders against. */
export type Scope = Record<string, unknown>;

/** What a template reads from the component that renders it. */
export interface RenderCtx {
  __name: string;
  __streamingNow: boolean;
}

/** One compiled template node. */
export type Builder = (scope: Scope, ctx: RenderCtx | undefined, key: string | number) => ReactNode;

/** A compiled template; `__annotated` is the encoded, numbered template text. */
export interface RenderFn {
  (vals: Scope | undefined, ctx?: RenderCtx): ReactNode[];
  __annotated: string;
}

export interface PlaceholderProps {
  key?: string | number;
  name: string;
  hintSize: string | null;
  error?: string | null;
}

/** What the compiler needs from the runtime around it. */
export interface CompileHost {
  component(name: string): ComponentType<Record<string, unknown>>;
  placeholder(props: PlaceholderProps): ReactNode;
  helmet(node: Element): Builder;
  loadExternal(kind: ModuleKind, url: string): void;
  resolveExternal(url: string, name: string): ComponentType<Record<string, unknown>> | null;
  resolveExternalGlobal(url: string, name: string): ComponentType<Record<string, unknown>> | string | null;
  resolveExternalError(url: string, name: string): string | null;
  pseudoClass(pseudo: string, css: string): string;
}

export type ModuleKind = "js" | "jsx";

/** A component document taken apart. */
export interface ParsedDc {
  template: string;
  js: string;
  props: Record<string, unknown> | null;
  preview: Record<string, unknown> | null;
}
