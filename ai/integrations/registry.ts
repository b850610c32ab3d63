import type { Sender } from "../senders/types";
import type { IntegrationDescriptor } from "./descriptors";

interface Identified {
  id: string;
}

export interface DocTypeEntry extends Identified {
  label: string;
  color: string;
}

export interface TemplateEntry extends Identified {
  name: string;
  body: string;
}

/**
 * The application's one registry of extensions. Each map keeps registration order;
 * registering an id again replaces the item, and the returned function removes
 * whatever item holds that id then.
 */
export class ExtensionRegistry {
  readonly docTypes = new Map<string, DocTypeEntry>();
  readonly templates = new Map<string, TemplateEntry>();
  readonly senders = new Map<string, Sender>();
  readonly integrations = new Map<string, IntegrationDescriptor>();

  registerDocType(item: DocTypeEntry): () => void {
    return add(this.docTypes, item);
  }

  registerTemplate(item: TemplateEntry): () => void {
    return add(this.templates, item);
  }

  registerSender(item: Sender): () => void {
    return add(this.senders, item);
  }

  registerIntegration(item: IntegrationDescriptor): () => void {
    return add(this.integrations, item);
  }
}

function add<T extends Identified>(map: Map<string, T>, item: T): () => void {
  map.set(item.id, item);
  return () => {
    map.delete(item.id);
  };
}
