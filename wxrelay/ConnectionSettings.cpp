/*
 * Maps the link-type table to bit rates, and loads and saves the Gateway, Connection and Misc
 * sections of wxrelay.ini through Profile. Passwords and the application info go through Secrets()
 * instead. Load reads every key, with the header's defaults, and then derives linkRate from
 * linkType. Each Save method writes one section and reports whether every write succeeded.
 */
#include "ConnectionSettings.h"

#include "Profile.h"
#include "SecretStore.h"

// The index into this table is the linkType saved under Connection/"type". The rate sets linkRate,
// and through it BlockSize.
const LinkType kLinkTypes[kLinkTypeCount] = {
    {"Network Connection", 262144},
    {"Globalstar - 9600 Baud", 9600},
    {"Iridium - 4800 Baud", 4800},
    {"INMARSAT - 2400 Baud", 2400},
    {"HF Pactor III - 2400 Baud", 1200},  // the link's real throughput, not its name's
    {"HF Pactor II - 700 Baud", 400},
    {"ISDN - 64 Kb", 65536},
    {"Dialup - 56Kb", 57344},
    {"Generic 9600 Baud", 9600},
    {"Generic 4800 Baud", 4800},
    {"Generic 2400 Baud", 2400},
    {"Generic 1200 Baud", 1200},
};

namespace {

constexpr char kGateway[] = "Gateway";
constexpr char kConnection[] = "Connection";
constexpr char kMisc[] = "Misc";

// The secret of section/key: the secret store's, else a value left in the clear in the file.
std::string ReadSecret(const Profile& p, const char* section, const char* key) {
    // Secrets are named "section/key", for example "Gateway/password". The store's value wins over
    // any copy in the file.
    if (auto kept = Secrets().Load(std::string(section) + "/" + key)) return *kept;
    return p.GetString(section, key, {});
}

bool WriteSecret(Profile& p, const char* section, const char* key, const std::string& value) {
    // The result of Store is not checked. Only the deletion of a clear-text copy can make this
    // return false.
    Secrets().Store(std::string(section) + "/" + key, value);
    // Never in the file: a copy from an older file goes now.
    if (!p.GetString(section, key, {}).empty()) return p.DeleteKey(section, key);
    return true;
}

}  // namespace

int32_t LinkRateOf(int32_t linkType) {
    // An index out of range, such as a hand-edited "type" of 12 or -1, falls back to the network
    // rate of 262144.
    if (linkType < 0 || linkType >= kLinkTypeCount) return kLinkTypes[0].rateBitsPerSecond;
    return kLinkTypes[linkType].rateBitsPerSecond;
}

std::filesystem::path ConnectionSettings::File() {
    return AppProfilePath().parent_path() / "wxrelay.ini";
}

int32_t ConnectionSettings::BlockSize() const {
    // Example: Iridium gives 4800 / 9 = 533 bytes, and Pactor II gives 400 / 9 = 44. A rate below
    // 9 gives 0, which becomes 1, so a block is never empty.
    const int32_t block = linkRate / 9;
    return block > 0 ? block : 1;
}

void ConnectionSettings::Load() {
    // A new Profile is opened on each call, so Load reflects the file as it stands at that moment.
    const Profile p(File());
    gatewayUser = p.GetString(kGateway, "username", {});
    gatewayPassword = ReadSecret(p, kGateway, "password");
    host = p.GetString(kGateway, "gateway", {});
    port = p.GetInt(kGateway, "port", 194);
    connectionTimeoutSec = p.GetInt(kGateway, "connection_timeout", 30);
    transferTimeoutSec = p.GetInt(kGateway, "xfer_timeout", 60);

    dialUser = p.GetString(kConnection, "username", {});
    dialPassword = ReadSecret(p, kConnection, "password");
    connection = p.GetString(kConnection, "connection", kNetworkConnection);
    linkType = p.GetInt(kConnection, "type", 0);
    attempts = p.GetInt(kConnection, "attempts", 1);
    waitSec = p.GetInt(kConnection, "secs", 30);
    useIfOpen = p.GetInt(kConnection, "useifopen", 1);
    leaveOpen = p.GetInt(kConnection, "leaveopen", 0);
    dialCommand = p.GetString(kConnection, "dialcommand", {});
    hangUpCommand = p.GetString(kConnection, "hangupcommand", {});

    lat = p.GetInt(kMisc, "lat", 0);
    lon = p.GetInt(kMisc, "lon", 0);
    tau = p.GetInt(kMisc, "tau", 1);
    info = ReadSecret(p, kMisc, "info");
    agent = p.GetString(kMisc, "agent", {});
    units = p.GetString(kMisc, "units", "e");
    width = p.GetString(kMisc, "width", "30");

    // linkRate is never read from the file. It always follows the loaded link type.
    linkRate = LinkRateOf(linkType);
}

namespace {
// The section's writes went through, or why is told the file's reason.
bool Saved(bool ok, const Profile& p, std::string* why) {
    // *why is filled only on failure and only when a pointer is given. It takes the Profile's last
    // recorded write error.
    if (!ok && why != nullptr) *why = p.LastWriteError();
    return ok;
}
}  // namespace

bool ConnectionSettings::SaveGateway(std::string* why) const {
    Profile p(File());
    bool ok = p.WriteString(kGateway, "username", gatewayUser);
    // Each write comes before "&& ok", so a failed earlier write does not skip the later ones.
    // Every key is attempted, and ok stays false once any write has failed.
    ok = WriteSecret(p, kGateway, "password", gatewayPassword) && ok;
    ok = p.WriteString(kGateway, "gateway", host) && ok;
    ok = p.WriteInt(kGateway, "port", port) && ok;
    ok = p.WriteInt(kGateway, "connection_timeout", connectionTimeoutSec) && ok;
    ok = p.WriteInt(kGateway, "xfer_timeout", transferTimeoutSec) && ok;
    return Saved(ok, p, why);
}

bool ConnectionSettings::SaveConnection(std::string* why) const {
    Profile p(File());
    bool ok = p.WriteString(kConnection, "username", dialUser);
    ok = WriteSecret(p, kConnection, "password", dialPassword) && ok;
    ok = p.WriteString(kConnection, "connection", connection) && ok;
    ok = p.WriteInt(kConnection, "type", linkType) && ok;
    ok = p.WriteInt(kConnection, "attempts", attempts) && ok;
    ok = p.WriteInt(kConnection, "secs", waitSec) && ok;
    ok = p.WriteInt(kConnection, "useifopen", useIfOpen) && ok;
    ok = p.WriteInt(kConnection, "leaveopen", leaveOpen) && ok;
    ok = p.WriteString(kConnection, "dialcommand", dialCommand) && ok;
    ok = p.WriteString(kConnection, "hangupcommand", hangUpCommand) && ok;
    return Saved(ok, p, why);
}

bool ConnectionSettings::SaveMisc(std::string* why) const {
    Profile p(File());
    bool ok = p.WriteInt(kMisc, "lat", lat);
    ok = p.WriteInt(kMisc, "lon", lon) && ok;
    ok = p.WriteInt(kMisc, "tau", tau) && ok;
    ok = WriteSecret(p, kMisc, "info", info) && ok;
    ok = p.WriteString(kMisc, "agent", agent) && ok;
    ok = p.WriteString(kMisc, "units", units) && ok;
    ok = p.WriteString(kMisc, "width", width) && ok;
    return Saved(ok, p, why);
}
