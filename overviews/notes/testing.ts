// Test helpers of the capture views: a services object holding only the members a test gives,
// every other member failing as a stand-in does. Test-only.
import { unavailableNamespace, type Services } from "../../ui/stores/services";

type Partialish = { [K in keyof Services]?: unknown };

export function fakeServices(given: Partialish): Services {
  const wrap = (name: string, value: object) =>
    new Proxy(value, {
      get: (target, key) =>
        key in target ? (target as Record<string | symbol, unknown>)[key] : (unavailableNamespace<Record<string | symbol, unknown>>(name)[key]),
    });
  const namespaces: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(given)) {
    namespaces[name] = typeof value === "object" && value !== null && !Array.isArray(value) ? wrap(name, value) : value;
  }
  return new Proxy(namespaces as unknown as Services, {
    get: (target, key) => (key in target ? target[key as keyof Services] : unavailableNamespace(String(key))),
  });
}
