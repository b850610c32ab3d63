// Loaded into the web process: gives back the page's garbage once the user has left it alone.
//
// The engine collects garbage when the page allocates; a page that sits still after heavy work
// (a workspace opened, 500 notes composed, a bulk move) keeps its garbage and the memory under it
// for as long as it sits still. Here a listener in a world of its own, invisible to the page's
// script, notes the user's input; a few seconds after the last of it the whole heap is collected
// once, again after half a minute, and the C heap's free pages go back to the system.
//
// Before each collection the engine is asked for the relief it gives under memory pressure: the
// compiled code of functions not running (compiled again when next called), the style, font and
// resource caches, and the workers' garbage. The optimized code of the work that opened a big
// workspace alone held some 25 MB that the page never ran again. The relief, the collection and
// the trim run in idle turns of their own: done in one, with the relief's own collection waited
// for, they held the page for up to half a second at 6,000 notes (now at most some 120 ms each).
#define G_LOG_DOMAIN "vantrel-webext"

#include <JavaScriptCore/JavaScript.h>
#include <dlfcn.h>
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <string>

namespace {

constexpr guint kFirstCollectMs = 4000;
constexpr guint kSecondCollectMs = 30000;

// The listener: any input restarts the wait; a page just loaded counts as input too.
constexpr const char* kListener = R"js(
(() => {
  let first = 0, second = 0;
  const arm = () => {
    clearTimeout(first);
    clearTimeout(second);
    first = setTimeout(() => __collect(), FIRST);
    second = setTimeout(() => __collect(), SECOND);
  };
  for (const type of ["keydown", "pointerdown", "click", "wheel", "input"])
    addEventListener(type, arm, { capture: true, passive: true });
  arm();
})();
)js";

struct Extension {
  WebKitWebExtension* self = nullptr;
  WebKitScriptWorld* world = nullptr;
  // The engine's synchronous full collection when it offers one; its public call otherwise, which
  // only makes the next collection come sooner.
  void (*collect_now)(JSContextRef) = nullptr;
  // The engine's memory-pressure relief (critical, synchronous) on its handler, when it offers
  // both; nothing otherwise.
  void* (*pressure_handler)() = nullptr;
  void (*release_memory)(void* handler, bool critical, bool synchronous) = nullptr;
};

Extension extension;

// One step of the relief at a time, each in an idle turn of its own, so the page answers input
// in between: the engine's memory-pressure relief with its collection left to run alongside the
// page, then the whole heap collected at once (short, the relief's collection having done most of
// it), then the C heap's free pages given back.
enum class Step { relieve, collect, trim };

struct Collection {
  guint64 page_id;
  Step step;
};

// The page is named by its id: it may be gone by the time a step runs.
gboolean collect_step(gpointer data) {
  auto* collection = static_cast<Collection*>(data);
  WebKitWebPage* page = webkit_web_extension_get_page(extension.self, collection->page_id);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = page ? webkit_web_page_get_main_frame(page) : nullptr;
  JSGlobalContextRef context = frame ? webkit_frame_get_javascript_global_context(frame) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!context) {
    delete collection;
    return G_SOURCE_REMOVE;
  }
  gint64 start = g_get_monotonic_time();
  switch (collection->step) {
    case Step::relieve:
      if (extension.release_memory) extension.release_memory(extension.pressure_handler(), true, false);
      collection->step = Step::collect;
      break;
    case Step::collect:
      if (extension.collect_now)
        extension.collect_now(context);
      else
        JSGarbageCollect(context);
      collection->step = Step::trim;
      break;
    case Step::trim:
      malloc_trim(0);
      delete collection;
      collection = nullptr;
      break;
  }
  g_debug("idle collection step: %.1f ms", (g_get_monotonic_time() - start) / 1000.0);
  return collection ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// Called from the listener's timer: the collection runs just after, with no script on the stack.
void request_collection(gpointer page_id) {
  g_idle_add_full(G_PRIORITY_LOW, collect_step, new Collection{GPOINTER_TO_SIZE(page_id), Step::relieve}, nullptr);
}

bool is_app_page(WebKitWebPage* page) {
  const char* uri = webkit_web_page_get_uri(page);
  return uri && std::strncmp(uri, "vantrel://", 10) == 0;
}

void window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame) || !is_app_page(page)) return;
  JSCContext* js = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* collect = jsc_value_new_function(js, "__collect", G_CALLBACK(request_collection),
                                             GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr,
                                             G_TYPE_NONE, 0);
  jsc_context_set_value(js, "__collect", collect);
  g_object_unref(collect);
  std::string script = kListener;
  auto put = [&script](const char* name, guint ms) {
    auto at = script.find(name);
    script.replace(at, std::strlen(name), std::to_string(ms));
  };
  put("FIRST", kFirstCollectMs);
  put("SECOND", kSecondCollectMs);
  JSCValue* result = jsc_context_evaluate(js, script.c_str(), -1);
  if (result) g_object_unref(result);
  g_object_unref(js);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* self) {
  extension.self = self;
  extension.collect_now =
      reinterpret_cast<void (*)(JSContextRef)>(dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging"));
  // WTF::MemoryPressureHandler::singleton() and its releaseMemory(Critical, Synchronous): the call
  // the engine makes itself when the system runs short of memory.
  extension.pressure_handler =
      reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler9singletonEv"));
  if (extension.pressure_handler)
    extension.release_memory = reinterpret_cast<void (*)(void*, bool, bool)>(
        dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE"));
  extension.world = webkit_script_world_new_with_name("vantrel-idle");
  g_signal_connect(extension.world, "window-object-cleared", G_CALLBACK(window_object_cleared), nullptr);
}
