#pragma once
// The weather-file transfer library as the catalogue calls it. The program's form loads
// libwxrelay.so from the program's folder at the first call and calls its cvn_ functions; tests
// put a recording library in its place.

#include <memory>
#include <string>

class TransferLibrary {
public:
    virtual ~TransferLibrary() = default;
    virtual void InitConnection(const std::string& agent) = 0;
    virtual void ScheduleFile(const std::string& remotePath, const std::string& folder,
                              const std::string& compression, const std::string& priceText) = 0;
    virtual void Totals(double compressedKb, double uncompressedKb, double price) = 0;
    /// 1 when a transfer finished and the user closed the dialog, else 0.
    virtual int GetFiles() = 0;
    /// The next delivered file; false when none is left.
    virtual bool DownloadedFiles(std::string& remotePath, std::string& destination) = 0;
    virtual void ConnectionSettings() = 0;
    virtual void Register() = 0;
};

/// libwxrelay.so, loaded beside the program at the first call. When it cannot be loaded, each
/// call says so once ("Can't load libwxrelay.so") and does nothing (GetFiles gives 0).
TransferLibrary& ProgramTransferLibrary();
/// Puts another library in place of the program's (the caller keeps it); nullptr goes back.
void SetProgramTransferLibrary(TransferLibrary* library);
