#pragma once
// The library's settings: the service account and the service's address (Gateway), how the
// machine reaches the network (Connection: the network itself or a dial-up entry with its own
// account, the link type and the dial options) and the position, units and agent of the
// requests (Misc).
//
// They live in the library's own settings file "wxrelay.ini" beside the program's profile,
// sections "Gateway", "Connection" and "Misc". The two passwords and the stored account
// application are kept in the desktop's secret store (SecretStore.h), never in the file: a value
// found there in the clear (from an older file) is still read, and moves to the secret store
// when its section is next written.

#include <cstdint>
#include <filesystem>
#include <string>

/// The link types of the Connection page, in list order.
struct LinkType {
    const char* text;
    int32_t rateBitsPerSecond;
};
constexpr int kLinkTypeCount = 12;
extern const LinkType kLinkTypes[kLinkTypeCount];

/// The connection name that means "no dial-up".
inline constexpr char kNetworkConnection[] = "Network Connection";

struct ConnectionSettings {
    // Gateway
    std::string gatewayUser;
    std::string gatewayPassword;
    std::string host;               ///< no default: a setting of the installation
    int32_t port = 194;
    int32_t connectionTimeoutSec = 30;  ///< bounds the connect
    int32_t transferTimeoutSec = 60;    ///< bounds every wait for the socket
    // Connection
    std::string dialUser;
    std::string dialPassword;
    std::string connection = kNetworkConnection;  ///< or a dial-up entry's name
    int32_t linkType = 0;
    int32_t attempts = 1;
    int32_t waitSec = 30;
    int32_t useIfOpen = 1;
    int32_t leaveOpen = 0;
    /// The program that brings a dial-up entry up, and the one that takes it down again: each a
    /// program and its arguments separated by blanks, run with the entry's name added as the
    /// last argument (no shell). Empty: nothing is run.
    std::string dialCommand;
    std::string hangUpCommand;
    // Misc
    int32_t lat = 0;   ///< whole degrees, south negative
    int32_t lon = 0;   ///< whole degrees, west negative
    int32_t tau = 1;   ///< 1 analysis, n: forecast hour 3 x (n - 1)
    std::string info;  ///< the last account application
    std::string agent;
    std::string units = "e";
    std::string width = "30";
    // Derived
    int32_t linkRate = 262144;  ///< bits per second of the link type

    /// Reads all three sections (missing keys give the defaults above) and the secrets.
    void Load();
    /// Write every key of one section; false when the file could not be written, with the
    /// system's reason in *why when given. A secret goes to the secret store (and any copy in
    /// the clear leaves the file); where no secret store runs it is not kept at all.
    bool SaveGateway(std::string* why = nullptr) const;
    bool SaveConnection(std::string* why = nullptr) const;
    bool SaveMisc(std::string* why = nullptr) const;

    bool UsesDialUp() const { return connection != kNetworkConnection; }
    /// Bytes per block of a transfer: the link rate / 9.
    int32_t BlockSize() const;

    /// "wxrelay.ini" beside the program's profile.
    static std::filesystem::path File();
};

/// The link rate of a link type index (the network's for an index out of range).
int32_t LinkRateOf(int32_t linkType);
