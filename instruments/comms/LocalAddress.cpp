/*
 * Keeps the run's local address in one function-local static guarded by a mutex and decides it in
 * ResolveLocalAddress through three states: not tried, failed and chosen. The state is marked
 * failed before any work, so every path that returns early leaves it failed, and later calls
 * return 0 at once; only the two success paths mark it chosen. The setters and LocalAddressText
 * take the same mutex. ResolveLocalAddress releases it around each message and around the chooser
 * call.
 */
#include "LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <mutex>

#include "CommsProfile.h"
#include "UiServices.h"

namespace {

enum State { kNotTried, kFailed, kChosen };

struct LocalAddressState {
    std::mutex mutex;
    State state = kNotTried;
    std::string address = kDefaultLastLocalIp;
    LocalAddressChooser chooser;
    std::optional<std::vector<LocalAddressCandidate>> source;
};

LocalAddressState& TheState() {
    static LocalAddressState state;
    return state;
}

constexpr std::size_t kMaxCandidates = 12;

// When Verbose() is true the user sees the specific reason; otherwise they see the general UDP
// error.
void ReportFailure(const char* verboseText) {
    Ui().PostMessage(Verbose() ? verboseText : "Error Initialising UDP Broadcast", MB_OK, "Error");
}

} // namespace

void SetLocalAddressChooser(LocalAddressChooser chooser) {
    std::lock_guard lock(TheState().mutex);
    TheState().chooser = std::move(chooser);
}

void SetLocalAddressSource(std::optional<std::vector<LocalAddressCandidate>> candidates) {
    std::lock_guard lock(TheState().mutex);
    TheState().source = std::move(candidates);
}

void ResetLocalAddress() {
    std::lock_guard lock(TheState().mutex);
    TheState().state = kNotTried;
    TheState().address.assign(1, kDefaultLastLocalIp[0]); // "0"
}

std::string LocalAddressText() {
    std::lock_guard lock(TheState().mutex);
    return TheState().address;
}

std::vector<LocalAddressCandidate> ListLocalAddresses() {
    std::vector<LocalAddressCandidate> list;
    ifaddrs* all = nullptr;
    // If getifaddrs fails, the list is empty, and ResolveLocalAddress then reports that there are
    // no interfaces.
    if (getifaddrs(&all) != 0) return list;
    for (const ifaddrs* i = all; i; i = i->ifa_next) {
        // Entries with no address or with any family other than IPv4 are skipped, and so are
        // loopback interfaces and interfaces that are down.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                  sizeof text);
        list.push_back({i->ifa_name ? i->ifa_name : "", text});
    }
    freeifaddrs(all);
    return list;
}

int ResolveLocalAddress() {
    LocalAddressState& s = TheState();
    std::unique_lock lock(s.mutex);
    if (s.state == kChosen) return 1;
    if (s.state == kFailed) return 0;
    s.state = kFailed; // tried: a failure below is not tried again in this run
    const std::string last = LastLocalIp();
    if (DetectLocalIp() == 0) {
        if (last == kDefaultLastLocalIp || last.empty()) {
            // The mutex is released before the message, so no UI call runs while it is held; the
            // state stays failed.
            lock.unlock();
            Ui().PostMessage("Veltrane is configured to use the\n"
                             "IP Address set in veltrane.ini but there is no address set.\n"
                             "No data will be broadcast. (UDP)",
                             MB_OK, "Error");
            return 0;
        }
        s.address = last;
        s.state = kChosen;
        return 1;
    }
    // The test source, when set, is copied, so the trimming below leaves the stored list whole.
    std::vector<LocalAddressCandidate> candidates = s.source ? *s.source : ListLocalAddresses();
    if (candidates.empty()) {
        lock.unlock();
        ReportFailure("Interface Count is 0");
        return 0;
    }
    std::string chosen;
    if (candidates.size() == 1) {
        chosen = candidates.front().address;
    } else {
        // Candidates beyond the twelfth are cut off before the last address is looked for, so an
        // address in thirteenth place or later is neither offered nor taken again.
        if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);
        const bool lastIsOne =
            std::any_of(candidates.begin(), candidates.end(),
                        [&](const LocalAddressCandidate& c) { return c.address == last; });
        if (lastIsOne) {
            chosen = last;
        } else {
            // The chooser is copied and the mutex is released while it runs, so a concurrent
            // caller meanwhile finds the state failed and gets 0. No chooser, Cancel, an empty
            // pick or the default text leaves the state failed.
            LocalAddressChooser chooser = s.chooser;
            lock.unlock();
            const std::optional<std::string> picked =
                chooser ? chooser(candidates) : std::nullopt;
            lock.lock();
            if (!picked || picked->empty() || *picked == kDefaultLastLocalIp) return 0;
            chosen = *picked;
        }
    }
    s.address = chosen;
    s.state = kChosen;
    lock.unlock();
    WriteLastLocalIp(chosen);
    return 1;
}
