// The React side of a design component: one host class renders every component's compiled
// template against its props and its logic's values, and catches what fails inside it.
import type { ComponentType, ErrorInfo, ReactNode } from "react";
import { StreamableLogic, type LogicClass, type State, type StateUpdate, type LogicHost } from "./logic";
import { parseHintSize, Placeholder } from "./placeholder";
import { getReact } from "./react";
import type { DcEntry, Registry } from "./registry";
import type { RenderCtx, Scope } from "./types";
import { messageOf, reportErrors } from "./util";

type Props = Record<string, unknown>;

export interface HostProps extends Props {
  __name: string;
  __hintSize?: string | null;
  __tplId?: string | null;
  __hostStyle?: Record<string, unknown>;
  /** The ancestor chain, given by the template that renders this component in its own output. */
  __above?: readonly string[];
}

interface HostState {
  __v: number;
  __err: string | null;
}

const hasOwn = Object.prototype.hasOwnProperty;
const BASE = StreamableLogic.prototype;
const BASE_RENDER_VALS = BASE.renderVals;
const BASE_HOOKS = [BASE.renderVals, BASE.componentDidMount, BASE.componentDidUpdate, BASE.componentWillUnmount];

/** The base class still does nothing: no values, empty hooks (a page could patch it; it is on the window). */
function baseIsInert(): boolean {
  return (
    BASE.renderVals === BASE_HOOKS[0] &&
    BASE.componentDidMount === BASE_HOOKS[1] &&
    BASE.componentDidUpdate === BASE_HOOKS[2] &&
    BASE.componentWillUnmount === BASE_HOOKS[3]
  );
}

function userProps(props: HostProps): Props {
  const out: Props = {};
  for (const k in props) {
    if (k === "__name" || k === "__hintSize" || k === "__tplId" || k === "__hostStyle" || k === "__above") continue;
    if (hasOwn.call(props, k)) out[k] = props[k];
  }
  return out;
}

/** True when spreading `o` would add nothing. */
function isEmpty(o: object): boolean {
  for (const k in o) if (hasOwn.call(o, k)) return false;
  return Object.getOwnPropertySymbols(o).length === 0;
}

export interface ComponentFactory {
  getDC(name: string): ComponentType<Props>;
  StreamableComponent: ComponentType<HostProps>;
  /** Renders `nodes` so that the design components among them know `chain` as their ancestors. */
  within(chain: readonly string[], key: string | number, nodes: ReactNode): ReactNode;
}

/** Reads the page's React once, now; `ensureFetched` asks for a component's document. */
export function createComponentFactory(registry: Registry, ensureFetched: (name: string) => void): ComponentFactory {
  const R = getReact();
  const Ancestors = R.createContext<readonly string[]>([]);

  // A boundary never catches its own render, so a template that throws while the host renders
  // is thrown again from a child in its place: the host's boundary then takes it like any other
  // failure below it, with React's component stack. Rendering the template in the host itself
  // spares every instance a child component that only calls it.
  const TemplateError = ({ error }: { error: unknown }): ReactNode => {
    throw error;
  };

  class StreamableComponent extends R.Component<HostProps, HostState> implements LogicHost, RenderCtx {
    static contextType = Ancestors;
    declare context: readonly string[];
    __name: string;
    __sub: () => void;
    __needsDidMount = false;
    __streamingNow = false;
    // A component without logic of its own gets the base instance only when something asks for
    // it: the base class has no state, no values and empty hooks, and most components have none.
    private __logic: StreamableLogic | null;
    /** The entry never changes for a name: the registry keeps every entry for the page's life. */
    protected entry: DcEntry;
    /** The entry's version this host last rendered, to catch a bump that came before it subscribed. */
    private renderedVer = -1;
    private chainAbove: readonly string[] | null = null;
    private chain: readonly string[] = [];

    constructor(props: HostProps) {
      super(props);
      // A type from getDC is bound to its name, whatever `__name` its user passes.
      this.__name = (this.constructor as { dcName?: string }).dcName ?? props.__name;
      this.entry = registry.get(this.__name);
      this.state = { __v: 0, __err: null };
      this.__sub = () => {
        this.__reconcileLogic();
        if (this.state.__err !== null) this.setState({ __err: null });
        this.forceUpdate();
      };
      this.__logic = this.entry.Logic ? this.__makeLogic(this.entry.Logic, null) : null;
      if (!this.entry.fetched) ensureFetched(this.__name);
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
        this.entry.logicError = `${this.__name}: ${messageOf(err)}`;
        inst = new StreamableLogic(userProps(this.props));
      }
      inst.__host = this;
      if (prevState) inst.state = { ...inst.state, ...prevState };
      return inst;
    }

    get logic(): StreamableLogic {
      return (this.__logic ??= this.__makeLogic(null, null));
    }

    set logic(logic: StreamableLogic) {
      this.__logic = logic;
    }

    /** The logic instance, or null while an inert base instance would stand in its place. */
    private liveLogic(): StreamableLogic | null {
      return this.__logic ?? (baseIsInert() ? null : this.logic);
    }

    __reconcileLogic(): void {
      const want = this.entry.Logic ?? StreamableLogic;
      const old = this.__logic;
      if ((old ? old.constructor : StreamableLogic) === want) return;
      if (old) reportErrors(() => old.componentWillUnmount());
      // A base instance that was never made had the empty state it would have carried over.
      this.__logic = this.__makeLogic(this.entry.Logic, old ? old.state : {});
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
      this.entry.subs.add(this.__sub);
      // A bump between this render and now (a child's componentDidMount runs first) would
      // otherwise stay unrendered until the next one. The logic mounting now is the current one.
      if (this.entry.ver !== this.renderedVer) {
        this.__sub();
        this.__needsDidMount = false;
      }
      try {
        this.liveLogic()?.componentDidMount();
      } catch (err) {
        console.error(err);
      }
    }

    componentDidUpdate(prevProps: HostProps): void {
      const due = this.__needsDidMount;
      this.__needsDidMount = false;
      const logic = this.liveLogic();
      if (!logic) return;
      logic.props = userProps(this.props);
      reportErrors(() => (due ? logic.componentDidMount() : logic.componentDidUpdate(prevProps)));
    }

    componentWillUnmount(): void {
      this.entry.subs.delete(this.__sub);
      const logic = this.liveLogic();
      if (logic) reportErrors(() => logic.componentWillUnmount());
    }

    /**
     * The components this one renders inside: told by the template that renders it in place,
     * else read from the nearest enclosing `within`, else none (the page's root).
     */
    private above(): readonly string[] {
      return this.props.__above ?? this.context;
    }

    /** Read by the template only where its output holds design components; most never ask. */
    get __ancestry(): readonly string[] {
      return this.chainWithSelf(this.above());
    }

    /** The chain handed to the template's content, kept identical while unchanged. */
    private chainWithSelf(above: readonly string[]): readonly string[] {
      if (above === this.chainAbove) return this.chain;
      this.chainAbove = above;
      const c = this.chain;
      let same = c.length === above.length + 1;
      for (let i = 0; same && i < above.length; i++) same = above[i] === c[i];
      if (!same) {
        const next = above.slice();
        next.push(this.__name);
        this.chain = next;
      }
      return this.chain;
    }

    private hostElement(extraClass: string | null, children: ReactNode): ReactNode {
      const entry = this.entry;
      let className = "sc-host";
      if (entry.htmlStreaming) className += " sc-streaming-html";
      if (entry.jsStreaming) className += " sc-streaming-js";
      if (extraClass) className += " " + extraClass;
      let style: Record<string, unknown> | undefined;
      if (entry.htmlStreaming) {
        const { width, height } = parseHintSize(this.props.__hintSize);
        style = { minWidth: width, minHeight: height };
      }
      if (this.props.__hostStyle) style = { ...style, ...this.props.__hostStyle };
      const props: Props = { className, "data-sc-name": this.__name };
      const tplId = this.props.__tplId;
      if (tplId !== undefined && tplId !== null) props["data-dc-tpl"] = tplId;
      if (style) props.style = style;
      return R.createElement("div", props, children);
    }

    private placeholder(error: string | null): ReactNode {
      return R.createElement(Placeholder, { name: this.__name, hintSize: this.props.__hintSize ?? null, error });
    }

    render(): ReactNode {
      const name = this.__name;
      const entry = this.entry;
      this.renderedVer = entry.ver;
      const above = this.above();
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
      const logic = this.liveLogic();
      if (logic) logic.props = props;
      let vals: Scope;
      let errorText: string | null;
      // The base class gives no values of its own; most components have no logic at all.
      if (!logic || logic.renderVals === BASE_RENDER_VALS) {
        vals = props;
        errorText = entry.logicError ?? null;
      } else {
        try {
          const own = logic.renderVals();
          // The template only reads its scope, so props alone can stand for "props plus nothing".
          vals = own && !isEmpty(own) ? { ...props, ...own } : props;
          errorText = entry.logicError ?? null;
        } catch (err) {
          console.error(err);
          vals = props;
          errorText = `${name}.renderVals(): ${messageOf(err)}`;
        }
      }
      this.__streamingNow = entry.htmlStreaming || entry.jsStreaming;
      let nodes: ReactNode[];
      try {
        nodes = entry.tpl(vals, this);
      } catch (error) {
        nodes = [R.createElement(TemplateError, { key: "template-error", error })];
      }
      // The template passes the chain on where its output holds design components; a context
      // provider around all of it would cost every instance one more component. Its nodes are
      // keyed, so they keep their identity whether the overlay stands before them or not.
      if (!errorText) return this.hostElement(null, nodes.length === 1 ? nodes[0] : nodes);
      return this.hostElement("sc-has-error", [
        R.createElement("div", { key: "error", className: "sc-logic-error" }, errorText),
        ...nodes,
      ]);
    }
  }

  const types = Object.create(null) as Record<string, ComponentType<Props>>;

  // The type of a name is the host itself, bound to that name: one component per instance, not a
  // subscribing wrapper around the host, since the host already re-renders at every bump. The
  // default `__name` keeps the host's props (which its logic sees as previous props) as before.
  const getDC = (name: string): ComponentType<Props> => {
    const known = types[name];
    if (known) return known;
    class DesignComponent extends StreamableComponent {
      static displayName = name;
      static defaultProps = { __name: name };

      static dcName = name;

      render(): ReactNode {
        if (!this.entry.fetched) ensureFetched(name);
        return super.render();
      }
    }
    types[name] = DesignComponent as unknown as ComponentType<Props>;
    return types[name];
  };

  const within = (chain: readonly string[], key: string | number, nodes: ReactNode): ReactNode =>
    R.createElement(Ancestors.Provider, { key, value: chain }, nodes);

  return { getDC, StreamableComponent, within };
}
