// The React side of a design component: one host class renders every component's compiled
// template against its props and its logic's values, and catches what fails inside it.
import type { ComponentType, ErrorInfo, ReactNode } from "react";
import { StreamableLogic, type LogicClass, type State, type StateUpdate, type LogicHost } from "./logic";
import { parseHintSize, Placeholder } from "./placeholder";
import { getReact } from "./react";
import type { Registry } from "./registry";
import type { RenderCtx, RenderFn, Scope } from "./types";
import { messageOf, reportErrors } from "./util";

type Props = Record<string, unknown>;

export interface HostProps extends Props {
  __name: string;
  __hintSize?: string | null;
  __tplId?: string | null;
  __hostStyle?: Record<string, unknown>;
}

interface HostState {
  __v: number;
  __err: string | null;
}

const INTERNAL = new Set(["__name", "__hintSize", "__tplId", "__hostStyle"]);

function userProps(props: HostProps): Props {
  const out: Props = {};
  for (const k of Object.keys(props)) if (!INTERNAL.has(k)) out[k] = props[k];
  return out;
}

export interface ComponentFactory {
  getDC(name: string): ComponentType<Props>;
  StreamableComponent: ComponentType<HostProps>;
}

/** Reads the page's React once, now; `ensureFetched` asks for a component's document. */
export function createComponentFactory(registry: Registry, ensureFetched: (name: string) => void): ComponentFactory {
  const R = getReact();
  const Ancestors = R.createContext<readonly string[]>([]);

  // The template runs in a child of the host, so the host's boundary also catches a template
  // that throws while it renders (a boundary never catches its own render).
  const Body = ({ tpl, vals, ctx }: { tpl: RenderFn; vals: Scope; ctx: RenderCtx }): ReactNode => tpl(vals, ctx);

  class StreamableComponent extends R.Component<HostProps, HostState> implements LogicHost, RenderCtx {
    static contextType = Ancestors;
    declare context: readonly string[];
    __name: string;
    __sub: () => void;
    __needsDidMount = false;
    __streamingNow = false;
    logic: StreamableLogic;
    private chain: readonly string[] = [];

    constructor(props: HostProps) {
      super(props);
      this.__name = props.__name;
      this.state = { __v: 0, __err: null };
      this.__sub = () => {
        this.__reconcileLogic();
        if (this.state.__err !== null) this.setState({ __err: null });
        this.forceUpdate();
      };
      this.logic = this.__makeLogic(registry.get(this.__name).Logic, null);
      ensureFetched(this.__name);
    }

    static getDerivedStateFromError(err: unknown): Partial<HostState> {
      return { __err: messageOf(err) };
    }

    componentDidCatch(err: unknown, info: ErrorInfo): void {
      console.error(`[dc-runtime] render error in <${this.__name}>:`, err, info.componentStack);
    }

    __makeLogic(Logic: LogicClass | null, prevState: State | null): StreamableLogic {
      let inst: StreamableLogic;
      try {
        inst = new (Logic ?? StreamableLogic)(userProps(this.props));
      } catch (err) {
        console.error(err);
        registry.get(this.__name).logicError = `${this.__name}: ${messageOf(err)}`;
        inst = new StreamableLogic(userProps(this.props));
      }
      inst.__host = this;
      if (prevState) inst.state = { ...inst.state, ...prevState };
      return inst;
    }

    __reconcileLogic(): void {
      const want = registry.get(this.__name).Logic ?? StreamableLogic;
      if (this.logic.constructor === want) return;
      const old = this.logic;
      reportErrors(() => old.componentWillUnmount());
      this.logic = this.__makeLogic(registry.get(this.__name).Logic, old.state);
      this.__needsDidMount = true;
    }

    __setLogicState(update: StateUpdate, cb?: () => void): void {
      const prev = this.logic.state;
      const patch = typeof update === "function" ? update(prev) : update;
      // The logic sees its new state at once, before the host re-renders.
      this.logic.state = { ...prev, ...(patch ?? {}) };
      this.setState((s) => ({ __v: s.__v + 1 }), cb);
    }

    componentDidMount(): void {
      registry.get(this.__name).subs.add(this.__sub);
      reportErrors(() => this.logic.componentDidMount());
    }

    componentDidUpdate(prevProps: HostProps): void {
      this.logic.props = userProps(this.props);
      const due = this.__needsDidMount;
      this.__needsDidMount = false;
      reportErrors(() => (due ? this.logic.componentDidMount() : this.logic.componentDidUpdate(prevProps)));
    }

    componentWillUnmount(): void {
      registry.get(this.__name).subs.delete(this.__sub);
      reportErrors(() => this.logic.componentWillUnmount());
    }

    /** The chain handed to the template's content, kept identical while unchanged. */
    private chainWithSelf(): readonly string[] {
      const above = this.context;
      const c = this.chain;
      const same = c.length === above.length + 1 && above.every((n, i) => n === c[i]);
      if (!same) this.chain = [...above, this.__name];
      return this.chain;
    }

    private hostElement(extraClass: string | null, children: ReactNode): ReactNode {
      const entry = registry.get(this.__name);
      const classes = ["sc-host"];
      if (entry.htmlStreaming) classes.push("sc-streaming-html");
      if (entry.jsStreaming) classes.push("sc-streaming-js");
      if (extraClass) classes.push(extraClass);
      let style: Record<string, unknown> | undefined;
      if (entry.htmlStreaming) {
        const { width, height } = parseHintSize(this.props.__hintSize);
        style = { minWidth: width, minHeight: height };
      }
      if (this.props.__hostStyle) style = { ...style, ...this.props.__hostStyle };
      return R.createElement(
        "div",
        { className: classes.join(" "), "data-sc-name": this.__name, "data-dc-tpl": this.props.__tplId ?? undefined, style },
        children,
      );
    }

    private placeholder(error: string | null): ReactNode {
      return R.createElement(Placeholder, { name: this.__name, hintSize: this.props.__hintSize ?? null, error });
    }

    render(): ReactNode {
      const name = this.__name;
      const entry = registry.get(name);
      const above = this.context;
      const at = above.indexOf(name);
      if (at >= 0) {
        const cycle = [...above.slice(at), name].join(" → ");
        return this.hostElement("sc-has-error", this.placeholder(`circular import: ${cycle}`));
      }
      if (this.state.__err !== null) {
        const err = this.state.__err;
        return this.hostElement("sc-has-error", [
          R.createElement("div", { key: "error", className: "sc-logic-error" }, `${name}: ${err}`),
          R.createElement(Placeholder, { key: "placeholder", name, hintSize: this.props.__hintSize ?? null, error: err }),
        ]);
      }
      if (!entry.tpl) return this.hostElement(null, this.placeholder(null));
      const props = userProps(this.props);
      this.logic.props = props;
      let vals: Scope;
      let errorText: string | null;
      try {
        vals = { ...props, ...(this.logic.renderVals() ?? {}) };
        errorText = entry.logicError ?? null;
      } catch (err) {
        console.error(err);
        vals = props;
        errorText = `${name}.renderVals(): ${messageOf(err)}`;
      }
      this.__streamingNow = entry.htmlStreaming || entry.jsStreaming;
      return this.hostElement(errorText ? "sc-has-error" : null, [
        errorText ? R.createElement("div", { key: "error", className: "sc-logic-error" }, errorText) : null,
        R.createElement(
          Ancestors.Provider,
          { key: "body", value: this.chainWithSelf() },
          R.createElement(Body, { tpl: entry.tpl, vals, ctx: this }),
        ),
      ]);
    }
  }

  const types = Object.create(null) as Record<string, ComponentType<Props>>;

  const getDC = (name: string): ComponentType<Props> => {
    const known = types[name];
    if (known) return known;
    const Dispatcher = (props: Props): ReactNode => {
      const [, rerender] = R.useReducer((n: number) => n + 1, 0);
      const renderedVer = registry.get(name).ver;
      // As the page root's wrapper: subscribe in the commit, and catch up with a bump that came
      // after this render (a child's componentDidMount runs before this effect).
      R.useLayoutEffect(() => {
        const entry = registry.get(name);
        const sub = (): void => rerender();
        entry.subs.add(sub);
        if (entry.ver !== renderedVer) rerender();
        return () => {
          entry.subs.delete(sub);
        };
      }, []);
      ensureFetched(name);
      return R.createElement(StreamableComponent, { ...props, __name: name });
    };
    Dispatcher.displayName = name;
    types[name] = Dispatcher;
    return Dispatcher;
  };

  return { getDC, StreamableComponent };
}
