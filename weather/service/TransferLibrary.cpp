/*
 * Binds the TransferLibrary interface to libwxrelay.so. Each method first calls Load, which opens
 * the library and binds all seven cvn_ functions under a mutex, and only then forwards its call;
 * when Load fails the call does nothing, GetFiles gives 0 and DownloadedFiles false.
 * ProgramTransferLibrary hands out the override set through SetProgramTransferLibrary when there
 * is one, otherwise a single function-static WxRelayLibrary.
 */
#include "TransferLibrary.h"

#include <dlfcn.h>

#include <cstdint>
#include <mutex>

#include "DataFolder.h"
#include "UiServices.h"

namespace {

constexpr char kLibraryName[] = "libwxrelay.so";
constexpr int kPathBuffer = 512;

class WxRelayLibrary : public TransferLibrary {
public:
    void InitConnection(const std::string& agent) override {
        if (Load()) m_init(agent.c_str());
    }
    void ScheduleFile(const std::string& remotePath, const std::string& folder,
                      const std::string& compression, const std::string& priceText) override {
        if (Load()) m_schedule(remotePath.c_str(), folder.c_str(), compression.c_str(), priceText.c_str());
    }
    void Totals(double compressedKb, double uncompressedKb, double price) override {
        if (Load()) m_totals(compressedKb, uncompressedKb, price);
    }
    int GetFiles() override { return Load() ? m_getFiles() : 0; }
    bool DownloadedFiles(std::string& remotePath, std::string& destination) override {
        if (!Load()) return false;
        // Zero-filled buffers give an empty string for any part the library leaves unwritten.
        char remote[kPathBuffer] = "", local[kPathBuffer] = "";
        if (m_downloaded(remote, local) == 0) return false;
        // The last byte is forced to '\0', so a buffer the library fills completely still ends the
        // copy within 512 bytes.
        remote[kPathBuffer - 1] = local[kPathBuffer - 1] = '\0';
        remotePath = remote;
        destination = local;
        return true;
    }
    void ConnectionSettings() override {
        if (Load()) m_settings();
    }
    void Register() override {
        if (Load()) m_register();
    }

private:
    template <typename F>
    bool Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(::dlsym(m_handle, name));
        return f != nullptr;
    }

    bool Load() {
        std::lock_guard lock(m_mutex);
        if (m_loaded) return true;
        // The handle is kept after a bind failure, so a later call repeats only the binding, not
        // the dlopen.
        if (m_handle == nullptr) {
            const std::string path = (ProgramFolder() / kLibraryName).string();
            // RTLD_NODELETE: the library's dialogs and Qt's records of them outlive any unload.
            m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (m_handle == nullptr) {
                Ui().MessageBox(std::string("Can't load ") + kLibraryName, MB_OK | MB_ICONERROR);
                return false;
            }
        }
        // All seven symbols must bind. The chain stops at the first missing one, and m_loaded
        // stays false.
        m_loaded = Bind(m_init, "cvn_InitConnection") && Bind(m_schedule, "cvn_ScheduleFile") &&
                   Bind(m_totals, "cvn_Totals") && Bind(m_getFiles, "cvn_GetFiles") &&
                   Bind(m_downloaded, "cvn_DownloadedFiles") &&
                   Bind(m_settings, "cvn_ConnectionSettings") && Bind(m_register, "cvn_Register");
        if (!m_loaded) Ui().MessageBox("GetProcAddress failed.", MB_OK | MB_ICONERROR);
        return m_loaded;
    }

    std::mutex m_mutex;
    void* m_handle = nullptr;
    bool m_loaded = false;
    void (*m_init)(const char*) = nullptr;
    void (*m_schedule)(const char*, const char*, const char*, const char*) = nullptr;
    void (*m_totals)(double, double, double) = nullptr;
    int32_t (*m_getFiles)() = nullptr;
    int32_t (*m_downloaded)(char*, char*) = nullptr;
    void (*m_settings)() = nullptr;
    void (*m_register)() = nullptr;
};

std::mutex g_mutex;
TransferLibrary* g_override = nullptr;

}  // namespace

TransferLibrary& ProgramTransferLibrary() {
    std::lock_guard lock(g_mutex);
    // The override is read under the lock that SetProgramTransferLibrary takes. The static library
    // is built only on the first call made without an override.
    if (g_override != nullptr) return *g_override;
    static WxRelayLibrary library;
    return library;
}

void SetProgramTransferLibrary(TransferLibrary* library) {
    std::lock_guard lock(g_mutex);
    g_override = library;
}
