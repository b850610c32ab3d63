// Path functions for the pages: the user's documents and home folders, and the plain text
// operations on paths (join, dirname, basename, extname, normalize, is_absolute, resolve).
#include "shell/plugins/path.h"

#include <glib.h>

#include "shell/plugins.h"
#include "shell/plugins/support.h"

namespace vantrel::shell {

// Works as a stack: each name between slashes is pushed, and ".." pops the last one. "/a/./b/../c"
// pushes a and b, drops b, pushes c and gives "/a/c"; "a/../../b" gives "../b". The disk is not
// consulted, so links are not followed.
std::string normalize_text_path(std::string_view path) {
  bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string> parts;
  std::size_t i = 0;
  // The bound includes path.size() so that an empty path or a trailing slash yields one last empty
  // part, which is skipped below; i then becomes size + 1 and the loop ends.
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string part(path.substr(i, j - i));
    if (part == "..") {
      // With no name left to pop, an absolute path drops the ".." ("/../a" is "/a"), while a
      // relative one keeps it, so "../../a" stays whole.
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!absolute) parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
  return out.empty() ? "." : out;
}

Result<std::string> resolve_directory(std::string_view directory) {
  const char* dir = nullptr;
  if (directory == "Document") dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  else if (directory == "Home") dir = g_get_home_dir();
  else return make_error("unknown directory: " + std::string(directory));
  // GLib returns null when no documents folder is configured. The text belongs to GLib, hence the
  // copy returned below.
  if (!dir || !*dir) return make_error("unknown path");
  return std::string(dir);
}

namespace {

// Normalising first removes a trailing slash, so "a/b/" gives "b". The root has no name and gives
// an empty string; an empty path gives ".".
std::string base_name(std::string_view p) {
  std::string n = normalize_text_path(p);
  if (n == "/") return "";
  auto slash = n.rfind('/');
  return slash == std::string::npos ? n : n.substr(slash + 1);
}

class PathPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "path"; }

  bool handle(PluginHost&, PluginCall& call) override {
    CallArgs args(call);
    const std::string& c = call.command;
    if (c == "resolve_directory") {
      answer(call.respond, resolve_directory(args.text("directory")));
    } else if (c == "join" || c == "resolve") {
      std::string joined;
      if (c == "resolve") {
        char* cwd = g_get_current_dir();
        joined = cwd;
        g_free(cwd);
      }
      for (const std::string& p : args.texts("paths")) {
        if (p.empty()) continue;
        // In "resolve" an absolute part discards everything before it: "a", "/b" gives "/b". In
        // "join" the same parts become "a//b", which normalises to "a/b".
        if (c == "resolve" && p.front() == '/') joined = p;
        else joined = joined.empty() ? p : joined + "/" + p;
      }
      call.respond(Reply::success(Json(normalize_text_path(joined))));
    } else if (c == "normalize") {
      call.respond(Reply::success(Json(normalize_text_path(args.text("path")))));
    } else if (c == "is_absolute") {
      std::string p = args.text("path");
      call.respond(Reply::success(Json(!p.empty() && p.front() == '/')));
    } else if (c == "dirname") {
      std::string n = normalize_text_path(args.text("path"));
      auto slash = n.rfind('/');
      // No slash gives ".", a slash at the very start gives "/", otherwise the text before the
      // last slash: "a", "/a" and "/a/b" give ".", "/" and "/a".
      std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : n.substr(0, slash);
      call.respond(Reply::success(Json(dir)));
    } else if (c == "basename") {
      std::string name = base_name(args.text("path"));
      // The suffix is compared literally, dot included, and is kept when it is the whole name:
      // ".txt" with ext ".txt" stays ".txt".
      if (auto ext = args.opt_text("ext"); ext && name.size() > ext->size() && name.ends_with(*ext))
        name.resize(name.size() - ext->size());
      call.respond(Reply::success(Json(name)));
    } else if (c == "extname") {
      std::string name = base_name(args.text("path"));
      auto dot = name.rfind('.');
      // A dot at the start marks a hidden file, not an extension, so ".profile" fails, while
      // "a.tar.gz" gives "gz".
      if (dot == std::string::npos || dot == 0) return call.respond(Reply::failure("no extension")), true;
      call.respond(Reply::success(Json(name.substr(dot + 1))));
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<PathPlugin>(); }

}  // namespace vantrel::shell
