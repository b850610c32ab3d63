// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { create } from "zustand";
import type { Product } from "../../../../planning";
import { ServicesProvider, type Services } from "../../../stores/services";
import { appearanceDefaults } from "../../../stores/appearance";
import { useAppearanceStore, useStorageSettingsStore } from "../../../stores";
import { createFakeHost, type FakeHost } from "../../../shell/testing/fakeHost";
import { NotificationSettings, type NotificationSwitches } from "../../../frame/settings/NotificationSettings";
import { SettingsModal, type SettingsModalProps } from "./SettingsModal";
import { SettingsSwitch } from "../../../shell/SettingsSwitch";

let host: FakeHost;
beforeEach(() => {
  host = createFakeHost();
  host.install();
  useAppearanceStore.setState(appearanceDefaults);
  useStorageSettingsStore.setState({ defaultStorageBase: null });
});
afterEach(() => {
  cleanup();
  host.dispose();
});

const product = (id: string, order: number): Product =>
  ({ id, name: id, slug: id, color: "", order, status: "active", createdAt: order, docRoot: "" }) as Product;

type Pick = (title: string) => Promise<string | null>;

function open(props: Partial<SettingsModalProps> = {}, pickDirectory = vi.fn<Pick>(async () => null)) {
  const onClose = vi.fn();
  // Only the one operation the modal uses is present.
  const services = { pickDirectory } as unknown as Services;
  render(
    <ServicesProvider services={services}>
      <SettingsModal
        onClose={onClose}
        initialSection={null}
        products={[]}
        activeProductId={null}
        workspacePath={null}
        confirm={async () => false}
        onDeleteProduct={() => false}
        onDocsChanged={() => undefined}
        {...props}
      />
    </ServicesProvider>,
  );
  return { onClose, pickDirectory };
}

const shown = () => screen.getByRole("button", { name: /./, current: "page" }).textContent;

describe("SettingsModal frame", () => {
  it.each([
    [null, "Appearance"],
    ["nope", "Appearance"],
    ["notifications", "Notifications"],
    ["about", "About"],
  ])("opens at %j on %s", (initialSection, label) => {
    open({ initialSection });
    expect(shown()).toBe(label);
  });

  it("switches sections without closing, and closes by button, scrim and Escape but not by panel clicks", () => {
    const { onClose } = open();
    fireEvent.click(screen.getByRole("button", { name: "About" }));
    expect(screen.getByText("v1.2.0")).toBeTruthy();
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});

describe("Appearance", () => {
  const btn = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

  it.each([
    [0.8, true, false, true],
    [1, false, false, false],
    [1.5, false, true, true],
  ])("text size %s: smaller disabled %s, bigger disabled %s, reset shown %s", (scale, minOff, maxOff, reset) => {
    useAppearanceStore.setState({ uiScale: scale });
    open();
    expect(btn("Smaller text").disabled).toBe(minOff);
    expect(btn("Bigger text").disabled).toBe(maxOff);
    expect(screen.queryAllByRole("button", { name: "Reset" }).length).toBe(reset ? 1 : 0);
  });

  it("steps the text size by a tenth and the editor font size by one from 13.5", () => {
    open();
    fireEvent.click(btn("Bigger text"));
    expect(useAppearanceStore.getState().uiScale).toBe(1.1);
    expect(screen.getByText("110%")).toBeTruthy();
    fireEvent.click(btn("Smaller"));
    expect(useAppearanceStore.getState().editorFontSize).toBe(12.5);
    act(() => {
      useAppearanceStore.setState({ editorFontSize: 11 });
    });
    expect(btn("Smaller").disabled).toBe(true);
  });

  it("shows a stored unlisted font in custom mode and leaves it for a listed one", () => {
    useAppearanceStore.setState({ editorFontFamily: "Iosevka Term" });
    open();
    const select = screen.getByLabelText("Editor font") as HTMLSelectElement;
    expect(select.value).toBe("__custom__");
    expect((screen.getByLabelText("Custom editor font") as HTMLInputElement).value).toBe("Iosevka Term");
    fireEvent.change(select, { target: { value: "" } });
    expect(useAppearanceStore.getState().editorFontFamily).toBe("");
    expect(screen.queryByLabelText("Custom editor font")).toBeNull();
  });

  it("keeps the typed text as typed and stores it trimmed, staying custom on a listed name", () => {
    open();
    fireEvent.change(screen.getByLabelText("Editor font"), { target: { value: "__custom__" } });
    const field = screen.getByLabelText("Custom editor font") as HTMLInputElement;
    expect(field.value).toBe("");
    fireEvent.change(field, { target: { value: "Fira  Code " } });
    expect(field.value).toBe("Fira  Code ");
    expect(useAppearanceStore.getState().editorFontFamily).toBe("Fira  Code");
    fireEvent.change(field, { target: { value: "Menlo" } });
    expect(screen.getByLabelText("Custom editor font")).toBeTruthy();
  });

  it("chooses and resets the default storage location; a cancelled dialog changes nothing", async () => {
    const pick = vi.fn<Pick>();
    pick.mockResolvedValueOnce(null).mockResolvedValueOnce("/home/me/stores");
    open({}, pick);
    expect(screen.getByText("Documents/.vantrel (default)")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Choose…" })));
    expect(useStorageSettingsStore.getState().defaultStorageBase).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Choose…" })));
    expect(pick).toHaveBeenLastCalledWith("Choose the default storage location");
    expect(screen.getByText("/home/me/stores")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Reset" }));
    expect(useStorageSettingsStore.getState().defaultStorageBase).toBeNull();
  });

  it("writes theme, line height and reduce motion at once", () => {
    open();
    fireEvent.change(screen.getByLabelText("Theme"), { target: { value: "moonlight" } });
    fireEvent.change(screen.getByLabelText("Editor line height"), { target: { value: "1.4" } });
    fireEvent.click(screen.getByRole("switch", { name: "Reduce motion" }));
    expect(useAppearanceStore.getState()).toMatchObject({ theme: "moonlight", editorLineHeight: 1.4, reduceMotion: true });
  });
});

describe("Product section", () => {
  const Block = (name: string) =>
    function Stub(p: { productId: string }) {
      return <div data-testid={name}>{p.productId}</div>;
    };
  const blocks = { ProductSettingsSection: Block("settings"), ConnectedFoldersSection: Block("folders"), DangerZone: Block("danger") };

  it.each([
    [null, [product("a", 0)], "Open a project to manage its product."],
    ["/ws", [], "No products yet."],
  ])("workspace %j with %j products says so", (workspacePath, products, text) => {
    open({ initialSection: "products", workspacePath, products, slots: { productBlocks: blocks } });
    expect(screen.getByText(text)).toBeTruthy();
  });

  it.each([
    ["b", "b"],
    ["gone", "c"],
  ])("active %s shows product %s in all three blocks", (active, expected) => {
    open({
      initialSection: "products",
      workspacePath: "/ws",
      products: [product("b", 2), product("c", 1)],
      activeProductId: active,
      slots: { productBlocks: blocks },
    });
    for (const id of ["settings", "folders", "danger"]) expect(screen.getByTestId(id).textContent).toBe(expected);
  });
});

describe("switches", () => {
  it.each([
    [true, false, "Turn off"],
    [false, false, "Turn on"],
    [true, true, "Always on"],
  ])("on %s disabled %s: tooltip %s", (on, disabled, tip) => {
    const onChange = vi.fn();
    render(<SettingsSwitch on={on} disabled={disabled} onChange={onChange} />);
    const sw = screen.getByRole("switch");
    expect(sw.getAttribute("data-tip")).toBe(tip);
    expect(sw.getAttribute("aria-checked")).toBe(String(on));
    fireEvent.click(sw);
    expect(onChange.mock.calls).toEqual(disabled ? [] : [[!on]]);
  });

  it("binds each notification row to its event kind", () => {
    const store = create<NotificationSwitches>()((set) => ({
      events: { "task-due": false },
      setEvent: (kind, on) => set((s) => ({ events: { ...s.events, [kind]: on } })),
    }));
    const groups = [{ title: "Tasks & deadlines", events: [{ kind: "task-overdue", label: "A task is overdue" }, { kind: "task-due", label: "A task is due today" }] }];
    render(<NotificationSettings store={store} groups={groups} />);
    const due = screen.getByRole("switch", { name: "A task is due today" });
    expect(due.getAttribute("aria-checked")).toBe("false");
    fireEvent.click(screen.getByRole("switch", { name: "A task is overdue" }));
    expect(store.getState().events).toEqual({ "task-due": false, "task-overdue": false });
    expect(within(screen.getByText("Tasks & deadlines").parentElement!).getAllByRole("switch")).toHaveLength(2);
  });
});
