// The file-system plugin: text files, folders and watches, every path checked against the
// shared scope. Disk work runs on one ordered worker so a large file never holds the windows,
// and two writes to one file land in the order the page sent them; only a small read with
// nothing queued before it is answered on the spot, and lists of reads run on readers of their own.
#include <array>
#include <atomic>
#include <map>
#include <mutex>

#include "shell/plugins.h"
#include "shell/plugins/fs_ops.h"
#include "shell/plugins/support.h"
#include "shell/plugins/watcher.h"

namespace vantrel::shell {
namespace {

constexpr std::size_t kInlineReadBytes = 256 * 1024;

class FsPlugin final : public Plugin {
 public:
  std::string_view id() const override { return "fs"; }

  bool handle(PluginHost& host, PluginCall& call) override {
    CallArgs args(call);
    config::FsScope& scope = host.fs_scope();
    const std::string& c = call.command;
    Responder respond = call.respond;
    if (c == "read_text_file" && args.raw("paths")) {
      read_many(scope, args.texts("paths"), respond);
    } else if (c == "read_text_file" || c == "read_text_file_lines") {
      read(scope, args.text("path"), c == "read_text_file_lines", respond);
    } else if (c == "write_text_file") {
      run([&scope, path = args.text("path"), contents = args.text("contents")] {
        return fs_ops::write_text_file(scope, path, contents);
      }, respond);
    } else if (c == "exists") {
      run([&scope, path = args.text("path")] { return fs_ops::exists(scope, path); }, respond);
    } else if (c == "mkdir") {
      run([&scope, path = args.text("path"), rec = args.flag("recursive", false)] {
        return fs_ops::mkdir(scope, path, rec);
      }, respond);
    } else if (c == "remove") {
      run([&scope, path = args.text("path"), rec = args.flag("recursive", false)] {
        return fs_ops::remove(scope, path, rec);
      }, respond);
    } else if (c == "read_dir" && args.flag("recursive", false)) {
      fs_ops::TreeSkips skips{args.raw("skip") ? args.texts("skip") : std::vector<std::string>{}, args.flag("skipHidden", false)};
      run([&scope, path = args.text("path"), skips = std::move(skips)] { return fs_ops::read_tree(scope, path, skips); },
          respond);
    } else if (c == "read_dir") {
      run([&scope, path = args.text("path")] { return fs_ops::read_dir(scope, path); }, respond);
    } else if (c == "watch") {
      watch(host, call.window_label, args.texts("paths"), args.flag("recursive", false), args.number_or("delayMs", 0),
            respond);
    } else if (c == "unwatch") {
      std::uint64_t watch_id = args.number("id");
      run([this, watch_id]() -> Status {
        std::unique_ptr<Watcher> gone;
        {
          std::lock_guard lock(watches_mu_);
          auto it = watches_.find(watch_id);
          if (it == watches_.end()) return make_error("no watch with id " + std::to_string(watch_id));
          gone = std::move(it->second.watcher);
          watches_.erase(it);
        }
        return ok_status();  // `gone` waits for a report under way outside the lock
      }, respond);
    } else {
      return false;
    }
    return true;
  }

 private:
  template <class F>
  void run(F fn, Responder respond) {
    run_on(worker_, std::move(fn), std::move(respond));
  }

  template <class F>
  static void run_on(SerialWorker& worker, F fn, Responder respond) {
    worker.post([fn = std::move(fn), respond = std::move(respond)]() mutable {
      try {
        answer(respond, fn());
      } catch (const std::exception& e) {
        respond(Reply::failure(e.what()));
      }
    });
  }

  static Result<Json> as_reply(Result<std::string> text, bool lines) {
    if (!text) return std::move(text).take_error();
    if (lines) return Json(fs_ops::split_lines(text.value()));
    return Json(std::move(text).value());
  }

  // Small reads are answered right here when no earlier work is queued: the page's loaders read
  // thousands of small files one after another, and two thread hops per file would cost more
  // than the read. Larger files go to the worker, so a window never waits on one.
  void read(config::FsScope& scope, std::string path, bool lines, Responder respond) {
    if (!worker_.idle()) {
      return run([&scope, path = std::move(path), lines] { return as_reply(fs_ops::read_text_file(scope, path), lines); },
                 std::move(respond));
    }
    auto file = fs_ops::open_text_file(scope, path);
    if (!file) return respond(Reply::failure(file.error()));
    if (file.value().size() <= kInlineReadBytes)
      return answer(respond, as_reply(fs_ops::read_open_file(file.value(), path), lines));
    auto open = std::make_shared<fs_ops::OpenFile>(std::move(file).value());
    run([open, path = std::move(path), lines] { return as_reply(fs_ops::read_open_file(*open, path), lines); },
        std::move(respond));
  }

  // Many files in one call: one round trip for the lot, as a listing wants. Each path is
  // checked and answered on its own: its text, or {"error"} in its place. Lists run side by
  // side on the readers unless earlier work is still queued, which they then wait behind.
  void read_many(config::FsScope& scope, std::vector<std::string> paths, Responder respond) {
    auto work = [&scope, paths = std::move(paths)]() -> Result<Json> {
      Json out = Json::array();
      for (const std::string& path : paths) {
        auto text = fs_ops::read_text_file(scope, path);
        if (text) out.push_back(std::move(text).value());
        else out.push_back(Json{{"error", text.error()}});
      }
      return out;
    };
    if (!worker_.idle()) return run(std::move(work), std::move(respond));
    run_on(readers_[next_reader_++ % readers_.size()], std::move(work), std::move(respond));
  }

  void watch(PluginHost& host, std::string label, std::vector<std::string> paths, bool recursive,
             std::uint64_t delay_ms, Responder respond) {
    config::FsScope& scope = host.fs_scope();
    std::uint64_t watch_id = next_id_++;
    run([this, &host, &scope, label = std::move(label), paths = std::move(paths), recursive, delay_ms,
         watch_id]() -> Result<std::uint64_t> {
      std::vector<WatchRoot> roots;
      for (const std::string& p : paths) {
        auto real = scope.check(p);
        if (!real) return std::move(real).take_error();
        // Reported paths keep the caller's form (links unresolved): it is how the page knows them.
        roots.push_back(WatchRoot{real.value(), config::lexical_path(p)});
      }
      std::string channel = "fs-watch:" + std::to_string(watch_id);
      auto watcher = Watcher::start(
          std::move(roots), recursive, std::chrono::milliseconds(delay_ms),
          [&host, &scope, label, channel](std::vector<std::string> changed) {
            // A change beneath a watched folder is reported only where the scope reaches.
            Json list = Json::array();
            for (std::string& p : changed)
              if (scope.check(p, false)) list.push_back(std::move(p));
            if (!list.empty()) host.emit(label, channel, Json{{"paths", std::move(list)}});
          });
      if (!watcher) return std::move(watcher).take_error();
      std::lock_guard lock(watches_mu_);
      watches_[watch_id] = Watch{label, std::move(watcher).value()};
      return watch_id;
    }, std::move(respond));
  }

 public:
  // Watches are started on the worker, so ending them there too ends every watch the old page
  // asked for (even one still queued) and none that its successor asks for later.
  void page_ended(PluginHost&, const std::string& label) override {
    worker_.post([this, label] {
      std::vector<std::unique_ptr<Watcher>> gone;
      {
        std::lock_guard lock(watches_mu_);
        for (auto it = watches_.begin(); it != watches_.end();) {
          if (it->second.label != label) {
            ++it;
            continue;
          }
          gone.push_back(std::move(it->second.watcher));
          it = watches_.erase(it);
        }
      }
    });
  }

 private:

  std::atomic<std::uint64_t> next_id_{1};
  struct Watch {
    std::string label;  // the window whose page started it
    std::unique_ptr<Watcher> watcher;
  };
  std::mutex watches_mu_;
  std::map<std::uint64_t, Watch> watches_;
  std::array<SerialWorker, 4> readers_;
  std::size_t next_reader_ = 0;  // main thread only
  // Last: destroyed first, finishing queued work before the watches it may add are stopped.
  SerialWorker worker_;
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace vantrel::shell
