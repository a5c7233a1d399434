// The service's replies to a request of three files: any bytes read as reply lines and the line
// after them, through the line reader, into the schedule's records.

#include <cstddef>
#include <cstdint>

#include "DownloadSession.h"
#include "FuzzSupport.h"
#include "ServiceFuzzSupport.h"
#include "ServiceLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto& folder = FuzzDataFolder();
    DownloadSchedule schedule;
    for (const char* name : {"gfs.grb.bz2", "b.grb", "noext"}) {
        ScheduleRecord r;
        r.remotePath = std::string("/grib/") + name;
        r.name = name;
        r.tempPath = (folder / "tmp" / name).string();
        r.destination = (folder / "out" / name).string();
        schedule.records.push_back(r);
    }
    FuzzSession fuzz(data, size);
    DownloadSession& session = fuzz.Session();
    try {
        session.ReadReplies(schedule);
        // Whatever was taken stays a plain name in the record's own folders.
        for (const auto& r : schedule.records)
            if (r.status.empty() && !service_lines::IsBareFileName(r.name)) __builtin_trap();
    } catch (const CBlockingSocketException& e) {
        char message[256];
        e.GetErrorMessage(message, sizeof message);
    }
    return 0;
}
