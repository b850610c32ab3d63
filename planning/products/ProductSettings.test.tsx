// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Product } from "../model/records";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useDocsStore } from "../../documents/service/docsStore";
import { useToastStore } from "../../ui/stores";
import { DangerZone } from "./DangerZone";
import { ProductSettingsSection } from "./ProductSettingsSection";
import { useProductsStore } from "../stores";

const base = { slug: "s", color: "var(--sage-500)", order: 0, status: "active", createdAt: 0 } as const;
const app: Product = { ...base, id: "app", name: "App", docRoot: "products/app" };
const root: Product = { ...base, id: "root", name: "Root", docRoot: "" };

let saved: unknown[][];
let services: Services;

beforeEach(() => {
  saved = [];
  services = {
    products: { saveAll: vi.fn(async (_ws: string, list: unknown[]) => void saved.push(list)) },
    docs: { moveFolder: vi.fn(async () => 2) },
  } as unknown as Services;
  useProductsStore.getState().setItems([app, root]);
  useDocsStore.getState().reset();
  useToastStore.getState().clear();
});
afterEach(cleanup);

const wrap = (node: ReactNode) => render(<ServicesProvider services={services}>{node}</ServicesProvider>);
const section = (productId: string, confirm = vi.fn(async () => true)) =>
  wrap(<ProductSettingsSection productId={productId} workspacePath="/ws" confirm={confirm} onDocsChanged={vi.fn()} />);
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("ProductSettingsSection", () => {
  it("shows the root product's folder as the workspace root, with no Move, and still saves it", async () => {
    section("root");
    expect(screen.getByText("Workspace root")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Move" })).toBeNull();
    fireEvent.change(screen.getByDisplayValue("Root"), { target: { value: "Renamed" } });
    await act(async () => void fireEvent.keyDown(screen.getByDisplayValue("Renamed"), { key: "Enter" }));
    expect(saved[0]).toContainEqual(expect.objectContaining({ id: "root", name: "Renamed", docRoot: "" }));
    expect(useToastStore.getState().toast?.message).toBe("Product settings saved");
  });

  it("keeps Move disabled for the current folder typed with a trailing slash, and Save for a blank name", () => {
    section("app");
    fireEvent.change(screen.getByLabelText("Document folder"), { target: { value: "products/app/ " } });
    expect(button("Move").disabled).toBe(true);
    fireEvent.change(screen.getByDisplayValue("App"), { target: { value: "  " } });
    expect(button("Save").disabled).toBe(true);
  });

  it("Move saves only the new folder, not the unsaved name", async () => {
    section("app");
    fireEvent.change(screen.getByDisplayValue("App"), { target: { value: "Unsaved" } });
    fireEvent.change(screen.getByLabelText("Document folder"), { target: { value: "docs/app" } });
    await act(async () => void fireEvent.click(button("Move")));
    expect(services.docs.moveFolder).toHaveBeenCalledWith("/ws", "products/app", "docs/app");
    expect(saved[0]).toContainEqual(expect.objectContaining({ id: "app", name: "App", docRoot: "docs/app" }));
    expect(useToastStore.getState().toast?.message).toBe("Moved 2 documents to docs/app");
  });

  it("says so when the product is gone", () => {
    section("gone");
    expect(screen.getByText("This product no longer exists.")).toBeTruthy();
  });
});

describe("DangerZone", () => {
  it("hands the product to the delete and shows the storage path", async () => {
    const onDelete = vi.fn(async () => true);
    wrap(<DangerZone productId="app" workspacePath="/home/me/ws" confirm={vi.fn()} onDelete={onDelete} />);
    expect(screen.getByText("/home/me/ws")).toBeTruthy();
    await act(async () => void fireEvent.click(button("Delete product")));
    expect(onDelete).toHaveBeenCalledWith(expect.objectContaining({ id: "app" }));
  });

  it("draws nothing for a product that is gone", () => {
    const view = wrap(<DangerZone productId="gone" workspacePath="/ws" confirm={vi.fn()} onDelete={vi.fn()} />);
    expect(view.container.textContent).toBe("");
  });
});
