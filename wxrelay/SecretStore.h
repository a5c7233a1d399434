#pragma once
// Where the library keeps what must not stand in a settings file: the two passwords and the
// stored account application. The desktop's secret service (through libsecret) holds them; where
// none runs, nothing is kept and the user is asked for a password each time it is needed.

#include <memory>
#include <optional>
#include <string>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    /// True when secrets can be kept now.
    virtual bool Available() = 0;
    /// The secret kept under key, or nothing.
    virtual std::optional<std::string> Load(const std::string& key) = 0;
    /// Keeps value under key (an empty value removes it); false when it could not be kept.
    virtual bool Store(const std::string& key, const std::string& value) = 0;
};

/// The desktop's secret service; each secret is filed under the settings file it belongs to
/// (`scope`) and its key.
std::unique_ptr<SecretStore> MakeDesktopSecretStore(const std::string& scope);

/// The store the settings use: the desktop's for the library's settings file, unless a test put
/// another in its place.
SecretStore& Secrets();
/// Puts a store in place of the desktop's (the caller keeps it); nullptr goes back.
void SetSecrets(SecretStore* store);
