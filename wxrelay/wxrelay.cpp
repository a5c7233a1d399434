// The library's exported functions: a C interface over the schedule, the transfer dialog, the
// settings, the sign-up and the help.

#include "wxrelay.h"

#include <QApplication>

#include <memory>
#include <mutex>
#include <string>

#include "ConnectionSettings.h"
#include "DownloadSchedule.h"
#include "HelpViewer.h"
#include "QtUiServices.h"
#include "SettingsSheet.h"
#include "SignupDialogs.h"
#include "TextUtil.h"
#include "TransferDialog.h"
#include "UiServices.h"

namespace {

std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// The library's own state: its schedule and work folder, and the message boxes it shows. It
// starts at the first call.
struct Library {
    DownloadSchedule schedule;
    std::filesystem::path workFolder = DefaultWorkFolder();
    QtUiServices ui;

    Library() {
        SetUi(&ui);
        LibrarySettings();
    }
    ~Library() { SetUi(nullptr); }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

QWidget* Owner() { return QApplication::activeWindow(); }

// The next schedule record that was delivered; records that were not are dropped on the way.
bool NextDelivered(std::string& remote, std::string& destination) {
    auto& records = TheLibrary().schedule.records;
    while (!records.empty() && !records.front().delivered) TheLibrary().schedule.PopFirst();
    if (records.empty()) return false;
    remote = records.front().remotePath;
    destination = records.front().destination;
    TheLibrary().schedule.PopFirst();
    return true;
}

}  // namespace

/// The same as cvn_DownloadedFiles with C++ strings; cvn_DownloadedFiles is built on it.
int32_t DownloadedFiles(std::string& remotePath, std::string& destination) {
    return NextDelivered(remotePath, destination) ? 1 : 0;
}

extern "C" {

void cvn_InitConnection(const char* agent) {
    try {
        Library& lib = TheLibrary();
        lib.schedule.Clear();
        ConnectionSettings s;
        s.Load();
        s.agent = Text(agent);
        s.SaveMisc();
    } catch (...) {
    }
}

void cvn_ScheduleFile(const char* remotePath, const char* localFolder, const char* compression,
                      const char* priceText) {
    try {
        Library& lib = TheLibrary();
        ScheduleFile(lib.schedule, lib.workFolder, Text(remotePath), Text(localFolder),
                     Text(compression), Text(priceText));
    } catch (...) {
    }
}

void cvn_Totals(double compressedKb, double uncompressedKb, double price) {
    Library& lib = TheLibrary();
    lib.schedule.compressedKb = compressedKb;
    lib.schedule.uncompressedKb = uncompressedKb;
    lib.schedule.price = price;
}

int32_t cvn_GetFiles(void) {
    try {
        Library& lib = TheLibrary();
        TransferDialog dialog(lib.schedule, lib.schedule.compressedKb, lib.schedule.uncompressedKb,
                              lib.schedule.price, Owner());
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int32_t cvn_DownloadedFiles(char* remotePathOut, char* destinationOut) {
    try {
        TheLibrary();
        std::string remote, destination;
        if (DownloadedFiles(remote, destination) == 0) return 0;
        // Paths longer than the buffers are never scheduled, so nothing is cut here.
        if (remotePathOut != nullptr) CopyField(remotePathOut, CVN_PATH_BUFFER, remote);
        if (destinationOut != nullptr) CopyField(destinationOut, CVN_PATH_BUFFER, destination);
        return 1;
    } catch (...) {
        return 0;
    }
}

void cvn_ConnectionSettings(void) {
    try {
        TheLibrary();
        RunSettingsSheet(Owner());
    } catch (...) {
    }
}

void cvn_Register(void) {
    try {
        TheLibrary();
        RegistrationNoticeDialog notice(Owner());
        notice.exec();
        SignupFlow(Owner());
    } catch (...) {
    }
}

int32_t cvn_ZLXHtmlHelp(const char* topic) {
    try {
        TheLibrary();
        return ShowHelpTopic(Text(topic)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
