// vantrel-invoke NAME JSON: runs one host command through the dispatcher without a window and
// prints its JSON reply, or the error text on standard error with exit status 1.
#include <future>
#include <iostream>

#include <nlohmann/json.hpp>

#include "host/dispatcher.h"
#include "host/headless_app.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: vantrel-invoke NAME [JSON-ARGUMENTS]\n";
    return 2;
  }
  nlohmann::json args = nlohmann::json::object();
  if (argc == 3) {
    args = nlohmann::json::parse(argv[2], nullptr, false);
    if (args.is_discarded()) {
      std::cerr << "the arguments are not valid JSON\n";
      return 2;
    }
  }
  vantrel::HeadlessApp app;
  std::promise<vantrel::Reply> done;
  bool handled = vantrel::invoke_dispatcher(argv[1], args, app, [&](vantrel::Reply r) { done.set_value(std::move(r)); });
  if (!handled) {
    std::cerr << vantrel::unknown_command_text(argv[1]) << "\n";
    return 1;
  }
  vantrel::Reply reply = done.get_future().get();
  if (!reply.ok) {
    std::cerr << reply.error << "\n";
    return 1;
  }
  if (reply.value_json) std::cout << *reply.value_json << "\n";
  else std::cout << reply.value.dump(-1, ' ', false, vantrel::Json::error_handler_t::replace) << "\n";
  return 0;
}
