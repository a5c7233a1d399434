// A weather file bought through the weather-file service window lands in the GRIB view: the
// window's "Get files" delivers it into the download folder, closes, and the chart view's
// "&Find file..." starts in that folder and loads the file.
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "ChartViewProgram.h"
#include "GribViewLayer.h"
#include "Profile.h"
#include "TransferLibrary.h"
#include "VZeloMainFrame.h"
#include "VZeloViews.h"

namespace {

namespace fs = std::filesystem;

// The transfer library's part, played without a network: every scheduled file is "delivered"
// as a copy of the test's GRIB file in the folder it was scheduled for.
class DeliveringLibrary : public TransferLibrary {
public:
    // Each connection starts with an empty schedule.
    void InitConnection(const std::string&) override { m_scheduled.clear(); }
    void ScheduleFile(const std::string& remote, const std::string& folder, const std::string&,
                      const std::string&) override {
        // The destination is the folder plus the last path part of remote: "grib/hanko.grb" into
        // folder F gives "F/hanko.grb". A remote without '/' gives rfind npos, and npos+1 wraps to
        // 0, so the whole name is kept.
        m_scheduled.emplace_back(remote, folder + "/" + remote.substr(remote.rfind('/') + 1));
    }
    void Totals(double, double, double) override {}
    // Every destination gets a copy of the test GRIB file, overwriting any file already there. The
    // schedule is kept so that DownloadedFiles can report each file afterwards.
    int GetFiles() override {
        for (const auto& [remote, destination] : m_scheduled)
            fs::copy_file(fs::path(WEATHER_TEST_DATA) / "hanko.grb", destination,
                          fs::copy_options::overwrite_existing);
        return 1;
    }
    // Hands out the scheduled pairs one at a time, oldest first, and returns false once none are
    // left.
    bool DownloadedFiles(std::string& remote, std::string& destination) override {
        if (m_scheduled.empty()) return false;
        std::tie(remote, destination) = m_scheduled.front();
        m_scheduled.erase(m_scheduled.begin());
        return true;
    }
    void ConnectionSettings() override {}
    void Register() override {}

private:
    std::vector<std::pair<std::string, std::string>> m_scheduled;
};

class WeatherDownload : public ChartViewProgram {
protected:
    void PrepareData() override {
        // One catalogue file whose Path ends in hanko.grb, so the delivered copy is named
        // hanko.grb in the download folder.
        data.Write("zlx.ini",
                   "[Category.1]\nName=Weather\n[Region.1]\nName=Baltic\n[ChartType.1]\n"
                   "Name=GRIB Wind\n[File.7]\nName=Hanko 48h\nPath=grib/hanko.grb\n"
                   "Description=Wind off Hanko\nRawSize=40\nCompressedSize=40\nPrice=1\n");
        SetProgramTransferLibrary(&library);
    }
    void TearDown() override {
        // The base teardown runs while the library is still installed; the pointer is cleared only
        // afterwards, so it never points at a destroyed member.
        ChartViewProgram::TearDown();
        SetProgramTransferLibrary(nullptr);
    }
    DeliveringLibrary library;
};

TEST_F(WeatherDownload, DownloadedFileOpensInTheGribView) {
    // The folder the test expects downloads to land in, under the data root.
    const fs::path downloads = data.Root() / "Zelor" / "data";
    // Turns the GRIB layer on if it is off, so the loaded file has a layer to show in.
    if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);
    ASSERT_TRUE(theApp.RouteCommand(34220));
    auto* frame = dynamic_cast<VZeloMainFrame*>(theApp.m_weatherDoc->FirstView()->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    QTreeWidget* tree = frame->TreeView()->Tree();
    const auto items = tree->findItems("Hanko 48h", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(1, items.size());
    // Drag and drop is played without a mouse. The tree item's drag data carries its catalogue
    // key, and dropping that key on the list view adds the product.
    std::unique_ptr<QMimeData> drag(frame->TreeView()->DragData(items.front()));
    ASSERT_TRUE(frame->ListView()->AcceptsDrop(drag.get(), tree));
    ASSERT_TRUE(frame->ListView()->DropProduct(drag->data(kCatalogueKeyMime).toUInt()));

    std::string started = "-", chosen;
    // Stands in for the file chooser: it records the folder it is opened in and answers with
    // hanko.grb inside that folder.
    view->m_chooseGribFile = [&](const std::string& folder) {
        started = folder;
        chosen = (fs::path(folder) / "hanko.grb").string();
        return std::optional<std::string>(chosen);
    };
    // The controls are found by object name. The click starts the transfer, and Settle lets the
    // download, the window's close and the chart view's load run.
    frame->findChild<QComboBox*>("2214")->setCurrentIndex(0);
    frame->findChild<QPushButton*>("2215")->click();
    Settle();

    EXPECT_EQ(theApp.m_weatherDoc, nullptr) << "the window closed after the download";
    EXPECT_EQ(started, downloads.string()) << "Find file starts in the download folder";
    // The profile is expected to remember the download folder for the next Find file.
    EXPECT_EQ(GetProfileString("data files", "zelor", ""), downloads.string());
    EXPECT_TRUE(fs::exists(downloads / "hanko.grb"));
    auto* layer = dynamic_cast<GribViewLayer*>(g_chartPlot->GribLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->HasGridData()) << "the delivered file is in the GRIB view";
}

}  // namespace
