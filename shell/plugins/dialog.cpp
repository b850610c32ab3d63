// The dialog plugin: open and save choosers (GtkFileChooserNative, so a desktop portal is used
// where there is one) and a message box. Dialogs are shown without blocking the main loop; the
// call is answered from their response.
#include "shell/plugins/dialog.h"

#include <gtk/gtk.h>

#include "shell/plugins.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {

// Stops at the first pick the scope refuses and returns that error; this function does not take
// back the grants made before it. An empty list succeeds, and `recursive` matters only for
// folders.
Status grant_picks(config::FsScope& scope, const std::vector<std::string>& picks, bool directory, bool recursive) {
  for (const std::string& pick : picks) {
    Status s = directory ? scope.grant_directory(pick, recursive) : scope.grant_file(pick);
    if (!s.ok()) return s;
  }
  return ok_status();
}

// Each ASCII letter becomes a set of its two cases, and a `*` or `?` a set of one, so that it
// matches only itself. Digits and non-ASCII bytes are copied as they are: "h5" gives "*.[hH]5",
// and "a?" gives "*.[aA][?]".
std::string extension_pattern(const std::string& extension) {
  std::string out = "*.";
  for (char c : extension) {
    if (g_ascii_isalpha(c)) {
      out += '[';
      out += g_ascii_tolower(c);
      out += g_ascii_toupper(c);
      out += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// One open or save request while its chooser is on the screen. `handle` fills it, the "response"
// signal carries it as user data, and on_chooser_response deletes it. `host` is borrowed and has
// to outlive the dialog.
struct Chooser {
  PluginHost* host;
  Responder respond;
  bool directory = false;
  bool multiple = false;
  bool recursive = false;
  bool save = false;
};

// GTK hands over both the list and its strings, so each name is copied before it is freed, and the
// list goes last.
std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* n = names; n; n = n->next) {
    out.emplace_back(static_cast<char*>(n->data));
    g_free(n->data);
  }
  g_slist_free(names);
  return out;
}

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Ownership is taken back first, so each return below frees the request.
  std::unique_ptr<Chooser> c(static_cast<Chooser*>(data));
  std::vector<std::string> picks;
  if (response == GTK_RESPONSE_ACCEPT) picks = chosen_paths(GTK_FILE_CHOOSER(dialog));
  // Drops the reference `handle` got when it created the chooser; the names had to be read before
  // this.
  g_object_unref(dialog);
  // A cancelled chooser leaves `picks` empty and is answered with null, not with an error.
  if (picks.empty()) return c->respond(Reply::success(nullptr));
  // The grant comes before the reply, so the paths are reachable by the time the page learns them.
  // A save is granted as a file even if the request set `directory`.
  Status granted = grant_picks(c->host->fs_scope(), picks, c->directory && !c->save, c->recursive);
  if (!granted.ok()) return c->respond(Reply::failure(granted.error()));
  // With `multiple`, even a single pick is answered as an array, ["/a"]; without it the answer is
  // the plain string "/a".
  if (c->multiple && !c->save) return c->respond(Reply::success(Json(picks)));
  c->respond(Reply::success(Json(picks.front())));
}

class DialogPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "dialog"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    CallArgs args(call);
    if (call.command == "open" || call.command == "save") {
      // The responder is copied into the request because the answer comes after `handle` has
      // returned.
      auto c = std::make_unique<Chooser>(Chooser{&host, call.respond});
      c->save = call.command == "save";
      c->directory = args.flag("directory", false);
      c->multiple = args.flag("multiple", false);
      c->recursive = args.flag("recursive", false);
      std::string title = args.opt_text("title").value_or("");
      std::vector<std::string> extensions;
      if (const nlohmann::json* e = args.raw("extensions"); e && !e->is_null()) extensions = args.texts("extensions");
      // Under WebDriver the native chooser cannot be driven: a test names the folder to pick in
      // VANTREL_AUTOMATION_PICK and the file in VANTREL_AUTOMATION_PICK_FILE, and the pick is
      // granted and answered as a chosen one would be.
      const char* automated = !host.automation() || c->save ? nullptr
                              : c->directory               ? g_getenv("VANTREL_AUTOMATION_PICK")
                                                           : g_getenv("VANTREL_AUTOMATION_PICK_FILE");
      // An unset or empty variable falls through to the native chooser.
      if (automated && *automated) {
        std::vector<std::string> picks{automated};
        Status granted = grant_picks(host.fs_scope(), picks, c->directory, c->recursive);
        if (!granted.ok()) return call.respond(Reply::failure(granted.error())), true;
        call.respond(c->multiple ? Reply::success(Json(picks)) : Reply::success(Json(picks.front())));
        return true;
      }
      GtkFileChooserAction action = c->save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                    : c->directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                   : GTK_FILE_CHOOSER_ACTION_OPEN;
      // GTK does not keep a native dialog alive by itself, so the reference from this call is held
      // until the response.
      GtkFileChooserNative* native = gtk_file_chooser_native_new(
          title.c_str(), host.gtk_window(call.window_label), action, c->save ? "_Save" : "_Open", "_Cancel");
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
      gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
      // Picks are read as file names, which only local files are sure to have.
      gtk_file_chooser_set_local_only(chooser, TRUE);
      if (!c->save) gtk_file_chooser_set_select_multiple(chooser, c->multiple);
      if (c->save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!extensions.empty() && !c->directory) {
        GtkFileFilter* filter = gtk_file_filter_new();
        // The patterns share one filter, so a name that matches any of them is listed.
        for (const std::string& ext : extensions) gtk_file_filter_add_pattern(filter, extension_pattern(ext).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
      }
      // From here the signal owns the request and `c` is null, so nothing below may use it.
      g_signal_connect(native, "response", G_CALLBACK(on_chooser_response), c.release());
      gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
      return true;
    }
    if (call.command == "message") {
      std::string message = args.text("message");
      std::string title = args.opt_text("title").value_or("");
      // The message goes through "%s", so a percent sign in it is shown and not read as a format.
      GtkWidget* dialog = gtk_message_dialog_new(host.gtk_window(call.window_label), GTK_DIALOG_MODAL,
                                                 GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", message.c_str());
      if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
      auto* respond = new Responder(call.respond);
      // Closing the dialog's window emits "response" too, so OK and a plain close both answer
      // null.
      g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                         std::unique_ptr<Responder> r(static_cast<Responder*>(data));
                         gtk_widget_destroy(GTK_WIDGET(d));
                         (*r)(Reply::success(nullptr));
                       }),
                       respond);
      gtk_widget_show(dialog);
      return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace vantrel::shell
