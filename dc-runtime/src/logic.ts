// The base class of a design's logic, and the evaluation of the logic script that extends it.
import { getReact } from "./react";

export type State = Record<string, unknown>;
export type StateUpdate = State | ((prev: State) => State | null | undefined) | null | undefined;

/** What a logic instance asks of the component that hosts it. */
export interface LogicHost {
  __setLogicState(update: StateUpdate, cb?: () => void): void;
  forceUpdate(): void;
}

/**
 * Base of every `class Component extends DCLogic`. It looks like a React class component, but
 * the host owns rendering: state changes go through the host, which re-renders the template.
 */
export class StreamableLogic {
  props: Record<string, unknown>;
  state: State;
  __host: LogicHost | null = null;

  constructor(props?: Record<string, unknown>) {
    this.props = props ?? {};
    this.state = {};
  }

  setState(update: StateUpdate, cb?: () => void): void {
    this.__host?.__setLogicState(update, cb);
  }

  forceUpdate(): void {
    this.__host?.forceUpdate();
  }

  componentDidMount(): void {}

  componentDidUpdate(_prevProps: Record<string, unknown>): void {}

  componentWillUnmount(): void {}

  /** Values the template renders against, merged over the props. */
  renderVals(): Record<string, unknown> | null | undefined {
    return {};
  }
}

export type LogicClass = new (props?: Record<string, unknown>) => StreamableLogic;

/**
 * Runs a logic script with `DCLogic`, `StreamableLogic` and `React` in scope and returns the
 * `Component` it declares, or undefined. Author code is meant to run here: the preview frame
 * is sandboxed and its policy admits evaluated script. Exceptions of the script propagate.
 */
export function evalDcLogic(src: string): unknown {
  const run = new Function(
    "DCLogic",
    "StreamableLogic",
    "React",
    // The outer `Component` shadows any global of that name (the page's own script may define
    // one): a script without a class of its own must not pick up another document's.
    `var Component;\nreturn (function () {\n${src}\nreturn (typeof Component !== "undefined" && Component) ? Component : undefined;\n})();`,
  ) as (a: typeof StreamableLogic, b: typeof StreamableLogic, r: unknown) => unknown;
  return run(StreamableLogic, StreamableLogic, getReact());
}
