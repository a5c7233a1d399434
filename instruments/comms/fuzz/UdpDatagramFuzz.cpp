// Fuzz target: UDP datagrams, one per input line (a longer one is cut to 255 bytes on the way),
// sent to the boat's multicast group inside a network namespace of the process's own and read by
// a receiver as the client ports read them, then each taken as the ports' users take it: a line
// of the instrument stream for the NMEA driver, a GPS sentence, and a telemetry frame.

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CNumbers.h"
#include "DataFolder.h"
#include "FuzzComms.h"
#include "FuzzSupport.h"
#include "InstrumentSystem.h"
#include "LocalAddress.h"
#include "NetworkNamespace.h"
#include "NmeaInput.h"
#include "Profile.h"
#include "TwoBoatLink.h"
#include "UdpReceiver.h"
#include "UdpSender.h"
#include "VariableTable.h"

namespace {

struct Group {
    UdpReceiver receiver;
    UdpSender sender;
    std::unique_ptr<InstrumentSystem> system;
    std::unique_ptr<NmeaInput> nmea;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The datagrams stay inside a namespace with only the loopback interface.
    if (unshare(CLONE_NEWNET) != 0 || !SetLoopbackUp(true)) {
        CFprintf(stderr, "udp fuzzing needs a network namespace of its own (root)\n");
        std::exit(1);
    }
    FuzzDataFolder();
    WriteProfileInt("comms", "DetectLocalIP", 0);
    WriteProfileString("network", "LastLocalIP", "127.0.0.1");
    ResetLocalAddress();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Group* const g = [] {
        FuzzLoadVariables();
        auto* made = new Group;
        if (made->receiver.Open("234.1.1.1", 5602) != 1 || made->receiver.JoinLater() ||
            made->sender.Open("234.1.1.1", 5602) != 1) {
            CFprintf(stderr, "cannot join the group on the loopback interface\n");
            std::exit(1);
        }
        made->system = std::make_unique<InstrumentSystem>(kSimulation);
        made->nmea = std::make_unique<NmeaInput>(*made->system);
        return made;
    }();
    FuzzLines(data, size, [](std::string_view view) {
        const std::string datagram(view);
        g->sender.Send(static_cast<int>(datagram.size()), datagram.data());
        char buffer[UdpSocket::kBufferSize];
        for (int n; (n = g->receiver.Receive(buffer)) > 0;) {
            char sender[16];
            g->receiver.SenderAddress(sender);
            // The NMEA driver's receive step: a datagram of more than 10 bytes, its last byte the
            // terminator.
            if (n > 10) {
                std::string line(buffer, static_cast<std::size_t>(n - 1));
                if (line.find('\0') == std::string::npos) g->nmea->HandleLine(line.c_str());
            }
            g->system->ParseGpsSentence(buffer, n);
            if (n >= 6) TwoBoatLink::DecodeFrame(buffer, n);
        }
    });
    return 0;
}
