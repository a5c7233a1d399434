/*
 * Implements SecretStore on libsecret. Each secret is filed under two string attributes:
 * "settings", which holds the scope (the settings file's path), and "key". Secrets() returns a
 * store installed with SetSecrets when there is one. Otherwise it creates a desktop store on first
 * use and creates a new one whenever the settings file's path changes. One mutex guards the
 * override pointer, the desktop store and its scope.
 */
#include "SecretStore.h"

#include <libsecret/secret.h>

#include <mutex>

#include "ConnectionSettings.h"

namespace {

const SecretSchema* Schema() {
    // Built once; the entry with a null name ends the attribute list.
    static const SecretSchema schema = {
        "org.veltrane.wxrelay",
        SECRET_SCHEMA_NONE,
        {{"settings", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

class DesktopSecretStore : public SecretStore {
public:
    explicit DesktopSecretStore(std::string scope) : m_scope(std::move(scope)) {}

    bool Available() override {
        // Asked each time: a secret service may start or stop while the program runs. Without a
        // session bus libsecret would try to start one through X11; it is not asked then.
        if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return false;
        GError* error = nullptr;
        // The service is fetched only to see whether one answers, then released at once.
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (service == nullptr) {
            if (error != nullptr) g_error_free(error);
            return false;
        }
        g_object_unref(service);
        return true;
    }

    // Nothing is returned when no service runs, when the lookup fails or when no entry exists; the
    // error itself is discarded.
    std::optional<std::string> Load(const std::string& key) override {
        if (!Available()) return std::nullopt;
        GError* error = nullptr;
        gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "settings",
                                                   m_scope.c_str(), "key", key.c_str(), nullptr);
        if (error != nullptr) g_error_free(error);
        if (value == nullptr) return std::nullopt;
        std::string out(value);
        secret_password_free(value);
        return out;
    }

    bool Store(const std::string& key, const std::string& value) override {
        if (!Available()) return false;
        GError* error = nullptr;
        gboolean ok;
        // An empty value removes the entry instead of storing an empty secret.
        if (value.empty()) {
            secret_password_clear_sync(Schema(), nullptr, &error, "settings", m_scope.c_str(),
                                       "key", key.c_str(), nullptr);
            ok = error == nullptr;
        } else {
            // The label is the text the desktop's keyring shows for the entry.
            const std::string label = "Veltrane weather service: " + key;
            ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                            value.c_str(), nullptr, &error, "settings",
                                            m_scope.c_str(), "key", key.c_str(), nullptr);
        }
        if (error != nullptr) {
            g_error_free(error);
            ok = FALSE;
        }
        return ok != FALSE;
    }

private:
    std::string m_scope;
};

std::mutex g_mutex;
SecretStore* g_override = nullptr;
std::unique_ptr<SecretStore> g_desktop;
std::string g_desktopScope;

}  // namespace

std::unique_ptr<SecretStore> MakeDesktopSecretStore(const std::string& scope) {
    return std::make_unique<DesktopSecretStore>(scope);
}

SecretStore& Secrets() {
    std::lock_guard lock(g_mutex);
    if (g_override != nullptr) return *g_override;
    const std::string scope = ConnectionSettings::File().string();
    // A change of the settings file's path makes a new store, so secrets are never looked up under
    // another file's scope.
    if (!g_desktop || g_desktopScope != scope) {
        g_desktop = MakeDesktopSecretStore(scope);
        g_desktopScope = scope;
    }
    return *g_desktop;
}

void SetSecrets(SecretStore* store) {
    std::lock_guard lock(g_mutex);
    g_override = store;
}
