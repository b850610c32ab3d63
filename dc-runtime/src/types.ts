// Shapes shared by the compiler, the host component and the runtime.
import type { ReactNode, ComponentType } from "react";

/** Named values a template renders against. */
export type Scope = Record<string, unknown>;

/** What a template reads from the component that renders it. */
export interface RenderCtx {
  __name: string;
  __streamingNow: boolean;
  /** The design components this render happens inside, the rendering one last; absent outside a host. */
  __ancestry?: readonly string[];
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
  /**
   * Wraps nodes made elsewhere (a hole's elements, an outside component) so that design
   * components rendered among them know `chain` as the components they are inside.
   */
  within?(chain: readonly string[], key: string | number, nodes: ReactNode): ReactNode;
}

export type ModuleKind = "js" | "jsx";

/** A component document taken apart. */
export interface ParsedDc {
  template: string;
  js: string;
  props: Record<string, unknown> | null;
  preview: Record<string, unknown> | null;
}
