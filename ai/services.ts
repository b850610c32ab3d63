// The `services` namespaces the AI subsystem owns.
import type { AssistService } from "./assist/assistService";
import type { ComposerService } from "./context/composerService";
import type { IntegrationDescriptor } from "./integrations/descriptors";
import type { TemplatesService } from "./library/templatesService";
import type { PromptsService } from "./prompts/promptsService";
import type { CardRunner } from "./prompts/cardRunner";
import type { SendService } from "./send/sendService";
import type { Sender } from "./senders/types";

declare module "../ui/stores/services" {
  interface Services {
    composer: ComposerService;
    /** The workspace's prompt cards. */
    prompts: PromptsService;
    templates: TemplatesService;
    /** Runs prompt cards one after another. */
    queue: CardRunner;
    send: SendService;
    senders: Sender[];
    integrations: IntegrationDescriptor[];
    assist: AssistService;
  }
}
