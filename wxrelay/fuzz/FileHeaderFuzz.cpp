// A file's header line and data from the service: any bytes read as the header of a 100-byte
// file and its blocks, into the partial file of the work folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "DownloadSession.h"
#include "FuzzSupport.h"
#include "ServiceFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto& folder = FuzzDataFolder();
    std::filesystem::create_directories(folder / "tmp");
    ScheduleRecord r;
    r.name = "gfs.grb";
    r.tempPath = (folder / "tmp" / "gfs.grb").string();
    r.size = 100;
    std::filesystem::remove(r.PartialPath());
    FuzzSession fuzz(data, size);
    DownloadSession& session = fuzz.Session();
    try {
        session.BeginFile(r);
        int32_t got = 0;
        for (int32_t n; got < r.size && (n = session.ReceiveBlock(std::min(33, r.size - got))) > 0;)
            got += n;
        session.EndFile();
        if (std::filesystem::file_size(r.PartialPath()) > 100) __builtin_trap();
    } catch (const CBlockingSocketException&) {
    }
    return 0;
}
