// The "Update MapTech Folios" and "MapTech Options" dialogs, driven as a user drives them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "MapTechDialogs.h"
#include "MapTechFixtures.h"
#include "MapTechLayer.h"
#include "MtSdk.h"
#include "TestSupport.h"

using namespace maptest;

namespace {

// Finds the child widget whose object name is the decimal id, so id 5 looks up "5". When there is
// none, the test records a failure naming the id and goes on, and the null pointer is returned.
template <class T>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Each test starts from a data folder whose "mtfolios.d" lists two entries, with an empty folio
// file "mt000004.fol" and one chart under "charts". SetUp must bring the library up first, and ui
// records the texts the dialogs show.
class FolioDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mtsdk::Initialise(0), 1);
        // The second entry's folder itself holds a comma, so its line has three fields and is not
        // listed.
        data.Write("mtfolios.d", "mt000004.fol, " + (data.Path() / "old").string() +
                                     "\nmt000005.fol, /charts/Gulf, west\n");
        // Whether this file still exists afterwards tells whether an update removed the old folio
        // set.
        data.Write("mt000004.fol", "");
        WriteKap(data.Path() / "charts", "bay.kap", MercatorChart("Bay", 23.0, 59.9, 23.3, 300, 200, 25000));
    }
    void TearDown() override { mtsdk::Shutdown(); }
    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(FolioDialogTest, ListsTheFoldersAndRefusesADuplicate) {
    FolioDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Update MapTech Folios");
    QListWidget* list = Control<QListWidget>(dialog, FolioDialog::kIdList);
    ASSERT_EQ(list->count(), 1);  // the line with a comma in its folder is skipped
    EXPECT_EQ(list->item(0)->text().toStdString(), (data.Path() / "old").string());

    QString picked = QString::fromStdString((data.Path() / "old").string());
    // The lambda captures picked by reference, so reassigning picked changes what the next Add
    // receives without installing the hook again.
    dialog.browse = [&] { return picked; };
    // Picking the folder already listed shows one message and leaves one entry; a new folder then
    // makes two.
    QTest::mouseClick(Control<QPushButton>(dialog, FolioDialog::kIdAdd), Qt::LeftButton);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"New path already on list"});
    EXPECT_EQ(list->count(), 1);
    picked = QString::fromStdString((data.Path() / "charts").string());
    QTest::mouseClick(Control<QPushButton>(dialog, FolioDialog::kIdAdd), Qt::LeftButton);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(dialog.Edited().size(), 2u);
}

TEST_F(FolioDialogTest, DeleteNeedsASelection) {
    FolioDialog dialog;
    QListWidget* list = Control<QListWidget>(dialog, FolioDialog::kIdList);
    // Delete with no current row only reports; after row 0 is selected it removes the sole entry,
    // leaving Edited() empty.
    QTest::mouseClick(Control<QPushButton>(dialog, FolioDialog::kIdDelete), Qt::LeftButton);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"No path selected"});
    list->setCurrentRow(0);
    QTest::mouseClick(Control<QPushButton>(dialog, FolioDialog::kIdDelete), Qt::LeftButton);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(dialog.Edited().empty());
    // "Update" with nothing listed changes nothing and ends as cancelled.
    Control<QPushButton>(dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Path list is empty - no changes"});
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "mt000004.fol"));
}

TEST_F(FolioDialogTest, UpdateRebuildsTheFoliosAndShowsEachChart) {
    FolioDialog dialog;
    EXPECT_EQ(Control<QPushButton>(dialog, IDOK)->text(), "Update");
    // The old entry is deleted, so the rebuilt set holds one folio for the charts folder.
    Control<QListWidget>(dialog, FolioDialog::kIdList)->setCurrentRow(0);
    QTest::mouseClick(Control<QPushButton>(dialog, FolioDialog::kIdDelete), Qt::LeftButton);
    dialog.browse = [&] { return QString::fromStdString((data.Path() / "charts").string()); };
    QTest::mouseClick(Control<QPushButton>(dialog, FolioDialog::kIdAdd), Qt::LeftButton);
    Control<QPushButton>(dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string bay = (data.Path() / "charts" / "bay.kap").string();
    // The scanning label keeps the last chart path passed to it, here the only chart, bay.kap.
    EXPECT_EQ(Control<QLabel>(dialog, FolioDialog::kIdScanning)->text().toStdString(), bay);
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "mt000004.fol"));
    // The new set is numbered from mt000000 whatever the old set's names were, and the old
    // mt000004.fol is gone.
    EXPECT_EQ(data.Read("mtfolios.d"), "mt000000.fol, " + (data.Path() / "charts").string() + "\n");
    // rfind with position 0 is a starts-with test: the folio's first line is kind 1, then the
    // chart path.
    EXPECT_EQ(data.Read("mt000000.fol").rfind("1," + bay + ",", 0), 0u);
}

// Folios that could not be written closed the dialog as updated.
TEST_F(FolioDialogTest, FoliosThatCannotBeWrittenKeepTheDialogOpen) {
    // A file inside "mt000000.fol" makes that name a directory, so opening the first folio of the
    // new set fails with EISDIR.
    data.Write("mt000000.fol/kept", "kept");
    FolioDialog dialog;
    dialog.show();
    dialog.browse = [&] { return QString::fromStdString((data.Path() / "charts").string()); };
    QTest::mouseClick(Control<QPushButton>(dialog, FolioDialog::kIdAdd), Qt::LeftButton);
    Control<QPushButton>(dialog, IDOK)->click();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: Cannot open folio file \"" +
                                                       (data.Path() / "mt000000.fol").string() +
                                                       "\": " + std::strerror(EISDIR)});
    EXPECT_TRUE(dialog.isVisible());
    // The old entry and the added charts folder both stay listed, and the old list and folio file
    // remain on disk.
    EXPECT_EQ(Control<QListWidget>(dialog, FolioDialog::kIdList)->count(), 2);
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "mt000004.fol")) << "the old set stays";
    EXPECT_EQ(data.Read("mtfolios.d").rfind("mt000004.fol, ", 0), 0u);
    // Cancelled, nothing more happens.
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(FolioDialogTest, TheLayerOpensItThroughTheInstalledHook) {
    // The installed runner is global state that UpdateFolio calls; the test clears it at the end
    // so that it does not reach other tests.
    InstallMapTechDialogs();
    MapTechLayer layer(nullptr, "MapTech", 3);
    layer.Open(nullptr, {0, 0, 800, 600});
    // Cancel the dialog as soon as it shows.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    });
    EXPECT_EQ(layer.UpdateFolio(), 0);
    SetMapTechFolioDialogRunner(nullptr);
}

// Both pairs are run so that each box is seen checked and unchecked. The members start at 0, are
// set before show and appear in the boxes once shown. After toggling, accept writes the flipped
// values back, so outlines 0 becomes 1.
TEST(MapTechOptionsDialog, ExchangesTheTwoChoices) {
    for (auto [outlines, use] : {std::pair{0, 1}, {1, 0}}) {
        MapTechOptionsDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "MapTech Options");
        EXPECT_EQ(dialog.m_outlines, 0);
        EXPECT_EQ(dialog.m_use, 0);
        dialog.m_outlines = outlines;
        dialog.m_use = use;
        dialog.show();
        QCheckBox* outlinesBox = Control<QCheckBox>(dialog, MapTechOptionsDialog::kIdOutlines);
        QCheckBox* useBox = Control<QCheckBox>(dialog, MapTechOptionsDialog::kIdUse);
        EXPECT_EQ(outlinesBox->text(), "Show MapTech chart outlines");
        EXPECT_EQ(useBox->text(), "Use MapTech charts in preference to others");
        EXPECT_EQ(outlinesBox->isChecked(), outlines != 0);
        EXPECT_EQ(useBox->isChecked(), use != 0);
        outlinesBox->setChecked(!outlinesBox->isChecked());
        useBox->setChecked(!useBox->isChecked());
        dialog.accept();
        EXPECT_EQ(dialog.m_outlines, 1 - outlines);
        EXPECT_EQ(dialog.m_use, 1 - use);
    }
}

}  // namespace
