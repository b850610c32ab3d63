// Secrets in the desktop's credential store (the Secret Service, through libsecret). One secret
// is one item addressed by the attributes service = com.vantrel.app and account = the key. There
// is no other place a secret may go: without the service, the commands answer its error.
#include <libsecret/secret.h>

#include <memory>

#include "host/commands.h"
#include "host/config_files.h"

namespace vantrel {
namespace {

constexpr const char* kService = "com.vantrel.app";

const SecretSchema* vantrel_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};  // the rest, reserved fields and the list's terminator included, stays zero
    s.name = "com.vantrel.app.Credential";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};

Error store_error(GError* raw) {
  std::unique_ptr<GError, ErrorFree> e(raw);
  return make_error(e && e->message ? e->message : "the credential store failed");
}

// Attribute values are C strings of UTF-8: a key that is not one cannot be addressed exactly.
Status check_key(const std::string& key) {
  if (key.find('\0') != std::string::npos || !is_valid_utf8(key))
    return make_error("the key cannot be used as a credential name: it is not plain text");
  return ok_status();
}

}  // namespace

Result<OptText> read_secret(const std::string& key) {
  if (Status s = check_key(key); !s) return std::move(s).take_error();
  GError* err = nullptr;
  std::unique_ptr<SecretValue, ValueUnref> value(secret_password_lookup_binary_sync(
      vantrel_schema(), nullptr, &err, "service", kService, "account", key.c_str(), nullptr));
  if (err) return store_error(err);
  if (!value) return OptText();
  gsize len = 0;
  const gchar* bytes = secret_value_get(value.get(), &len);
  std::string text(bytes ? bytes : "", bytes ? len : 0);
  if (!is_valid_utf8(text)) return make_error("the stored secret is not valid text");
  return OptText(std::move(text));
}

Status write_secret(const std::string& key, const std::string& value) {
  if (Status s = check_key(key); !s) return s;
  GError* err = nullptr;
  if (value.empty()) {
    // Only the empty text deletes; a missing item is no failure.
    secret_password_clear_sync(vantrel_schema(), nullptr, &err, "service", kService, "account", key.c_str(), nullptr);
    if (err) return store_error(err);
    return ok_status();
  }
  std::unique_ptr<SecretValue, ValueUnref> secret(
      secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
  const std::string label = key + "." + kService;
  secret_password_store_binary_sync(vantrel_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), nullptr,
                                    &err, "service", kService, "account", key.c_str(), nullptr);
  if (err) return store_error(err);
  return ok_status();
}

}  // namespace vantrel
