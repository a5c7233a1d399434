// The library loaded at run time and called through its exported names only, as the program
// does: a batch scheduled, the transfer dialog run against the fake service, the delivered files
// collected.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../gui/tests/GuiTestSupport.h"
#include "WxRelayTestSupport.h"
#include "wxrelay.h"

namespace {

namespace fs = std::filesystem;

// Prefers libwxrelay.so in the folder named by VELTRANE_BIN_DIR when that file exists, and
// otherwise uses the path fixed at build time.
std::string LibraryPath() {
    if (const char* bin = std::getenv("VELTRANE_BIN_DIR")) {
        const fs::path beside = fs::path(bin) / "libwxrelay.so";
        if (fs::exists(beside)) return beside.string();
    }
    return WXRELAY_LIBRARY_FILE;
}

// Looks a name up in the loaded library and casts it to the function pointer type F; a name that
// is not exported yields a null pointer.
template <typename F>
F Resolve(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
}

TEST(WxRelayLoadTest, TransferThroughTheExportedFunctions) {
    WxRelayFixture f;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no secret service: the library reads the file
    fs::create_directories(f.Downloads());
    fs::create_directories(ConnectionSettings::File().parent_path());
    std::ofstream(ConnectionSettings::File())
        << "[Gateway]\nusername=navigator\npassword=s3cret\ngateway=127.0.0.1\nport="
        << f.service.Port() << "\nxfer_timeout=5\n";
    const std::string grib = SampleBytes(40'000);
    f.service.files = {{"gfs.grb.bz2", Bz2(grib)}};

    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with dlerror's
    // text. RTLD_LOCAL keeps the library's names out of the global scope.
    void* handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(nullptr, handle) << dlerror();
    auto init = Resolve<decltype(&cvn_InitConnection)>(handle, "cvn_InitConnection");
    auto schedule = Resolve<decltype(&cvn_ScheduleFile)>(handle, "cvn_ScheduleFile");
    auto totals = Resolve<decltype(&cvn_Totals)>(handle, "cvn_Totals");
    auto getFiles = Resolve<decltype(&cvn_GetFiles)>(handle, "cvn_GetFiles");
    auto downloaded = Resolve<decltype(&cvn_DownloadedFiles)>(handle, "cvn_DownloadedFiles");
    auto help = Resolve<decltype(&cvn_ZLXHtmlHelp)>(handle, "cvn_ZLXHtmlHelp");
    for (void* fn : {(void*)init, (void*)schedule, (void*)totals, (void*)getFiles,
                     (void*)downloaded, (void*)help})
        ASSERT_NE(nullptr, fn);
    // These exports are only checked to exist; they are not called.
    for (const char* name : {"cvn_ConnectionSettings", "cvn_Register"})
        EXPECT_NE(nullptr, dlsym(handle, name)) << name;
    // The unprefixed name and the mangled C++ parser symbol must stay hidden, while the cvn_ entry
    // points are found.
    EXPECT_EQ(nullptr, dlsym(handle, "DownloadedFiles"));
    EXPECT_EQ(nullptr, dlsym(handle, "_Z13ParseRangeLineSt17basic_string_viewIcSt11char_traitsIcEE"));

    // init writes the agent name into the settings file, which is checked on the next line.
    init("Veltrane Ltd");
    EXPECT_NE(std::string::npos, ReadFile(ConnectionSettings::File()).find("agent=Veltrane Ltd"));
    int boxes = 0;
    // Message boxes are answered with Yes, or with Ok when the box has no Yes, through a queued
    // click that the box's own event loop delivers. Dialog "1000" is first checked for the $3.50
    // total that totals set and is started with 1019. Once the total bar reaches 100 and 1019 is
    // enabled again, 1023 is clicked and true is returned.
    WhenModal<QDialog>([&](QDialog* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            ++boxes;  // the refused empty name, then the plain-text notice
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* answer = yes != nullptr ? yes : box->button(QMessageBox::Ok);
            QMetaObject::invokeMethod(answer, &QAbstractButton::click, Qt::QueuedConnection);
            return false;
        }
        if (w->objectName() != "1000") return false;
        auto* start = w->findChild<QPushButton*>("1019");
        auto* total = w->findChild<QProgressBar*>("1001");
        if (w->property("started").toBool()) {
            if (total->value() == 100 && start->isEnabled()) {
                Click(w, "1023");
                return true;
            }
            return false;
        }
        EXPECT_EQ("$3.50", w->findChild<QLabel*>("1027")->text());
        w->setProperty("started", true);
        Click(w, "1019");
        return false;
    });
    const std::string folder = f.Downloads().string();
    // The service holds only gfs.grb.bz2, so missing.grb is refused during the transfer.
    schedule("/grib/gfs.grb.bz2", folder.c_str(), "bz2", "2.50");
    schedule("/grib/missing.grb", folder.c_str(), "", "1.00");
    schedule(nullptr, nullptr, nullptr, nullptr);  // refused with a message, no crash
    totals(20, 40, 3.5);

    // One file is delivered, and the two boxes are the ones counted in the callback.
    EXPECT_EQ(1, getFiles());
    EXPECT_EQ(2, boxes);

    char remote[CVN_PATH_BUFFER], destination[CVN_PATH_BUFFER];
    // The destination drops .bz2 because the file is delivered decompressed, byte for byte equal
    // to the sample.
    ASSERT_EQ(1, downloaded(remote, destination));
    EXPECT_STREQ("/grib/gfs.grb.bz2", remote);
    EXPECT_EQ((f.Downloads() / "gfs.grb").string(), destination);
    EXPECT_EQ(grib, ReadFile(destination));
    // The refused file was not delivered and is not handed out.
    std::strcpy(remote, "untouched");
    // With no further delivered file, the call returns 0 and leaves the buffers as they were.
    EXPECT_EQ(0, downloaded(remote, destination));
    EXPECT_STREQ("untouched", remote);

    EXPECT_EQ(0, help("none.chm::File_Transfer_and_Status_Dialog.htm"));
    // After init(nullptr), no delivered file is handed out.
    init(nullptr);
    EXPECT_EQ(0, downloaded(remote, destination));
}

}  // namespace
