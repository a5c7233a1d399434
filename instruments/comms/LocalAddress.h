#pragma once
// The one local IPv4 address that every UDP socket of the program binds to, chosen once per run.
//
// With "comms"/DetectLocalIP 0 the address is "network"/LastLocalIP. Otherwise the addresses of
// the host's interfaces are listed (loopback left out): one is taken as it is; of several, the
// one used last is taken again, or the user picks one ("Select Local IP Address...", at most 12
// offered). The choice is written to LastLocalIP.

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// One network interface's address offered to the user.
struct LocalAddressCandidate {
    std::string description; ///< the interface's name
    std::string address;     ///< dotted IPv4 text
};

/// Asks the user to pick one of the candidates: the chosen address, nullopt for Cancel.
using LocalAddressChooser =
    std::function<std::optional<std::string>(const std::vector<LocalAddressCandidate>&)>;

/// The program installs its dialog here; without one, several candidates choose nothing.
void SetLocalAddressChooser(LocalAddressChooser chooser);

/// 1 when the local address is known. The first call decides; a failure is not tried again in
/// the same run.
int ResolveLocalAddress();
/// The chosen address ("0" until chosen).
std::string LocalAddressText();
/// The IPv4 addresses of the host's interfaces that are up, loopback left out, in order.
std::vector<LocalAddressCandidate> ListLocalAddresses();
/// Forgets the choice (tests; a new run).
void ResetLocalAddress();
/// Uses these candidates instead of the host's interfaces (tests; nullopt: the host's).
void SetLocalAddressSource(std::optional<std::vector<LocalAddressCandidate>> candidates);
