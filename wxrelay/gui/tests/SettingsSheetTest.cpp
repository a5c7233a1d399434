/*
 * Tests of CServerSettingsSheet. Each test builds the sheet over settings loaded from the
 * fixture's data folder, edits controls it finds by their object names, calls Apply, and then
 * checks three things: what a fresh ConnectionSettings loads, what the settings file holds, and
 * which texts the recording UI took. The fixture puts an in-memory secret store in place for the
 * length of each test. Apply writes only the pages that were opened. A bad value or a failed write
 * makes Apply return false, shows one message and leaves the stored settings as they were.
 */
#include "SettingsSheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "WxRelayTestSupport.h"

namespace {

class SettingsSheetTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the settings are loaded in SetUp and destroyed
    // after every other member.
    TempDataFolder m_data;
    // Collects the texts the code under test shows; TakeTexts returns them and empties the list,
    // so each check sees only the messages since the last one.
    RecordingUi m_ui;
    MemorySecretStore m_secrets;
    ConnectionSettings m_settings;
    void SetUp() override {
        // SetSecrets is process-wide, so the store must be in place before Load reads any secret.
        SetSecrets(&m_secrets);
        m_settings.Load();
    }
    // Clears the process-wide pointer so no later test reaches this fixture's store after it is
    // destroyed.
    void TearDown() override { SetSecrets(nullptr); }
};

// The saved connection "old modem" is not among the list's entries, so the sheet shows "Network
// Connection". That choice reaches the file only through Apply.
TEST_F(SettingsSheetTest, MissingEntrySelectsTheNetworkUntilOk) {
    m_settings.connection = "old modem";
    m_settings.SaveConnection();
    CServerSettingsSheet sheet(m_settings, nullptr, {"globalstar", "iridium"});
    sheet.Tabs()->setCurrentIndex(1);
    auto* list = sheet.Connection()->findChild<QComboBox*>("1018");
    // With two names passed to the sheet, the list holds three entries.
    ASSERT_EQ(3, list->count());
    EXPECT_EQ("Network Connection", list->currentText());
    ConnectionSettings stored;
    stored.Load();
    EXPECT_EQ("old modem", stored.connection);  // nothing changes before OK
    // Apply writes the connection page because selecting its tab marked it opened.
    ASSERT_TRUE(sheet.Apply());
    stored.Load();
    EXPECT_EQ("Network Connection", stored.connection);
}

// The first list entry disables all six controls in ruled, and the second enables them again.
// Control 1019 is checked only while the second entry is chosen.
TEST_F(SettingsSheetTest, DialOptionsFollowTheChosenConnection) {
    CServerSettingsSheet sheet(m_settings, nullptr, {"iridium"});
    sheet.Tabs()->setCurrentIndex(1);
    QWidget* page = sheet.Connection();
    auto* list = page->findChild<QComboBox*>("1018");
    const char* ruled[] = {"1009", "1011", "1015", "1016", "1017", "1020"};
    list->setCurrentIndex(0);
    for (const char* id : ruled) EXPECT_FALSE(page->findChild<QWidget*>(id)->isEnabled()) << id;
    list->setCurrentIndex(1);
    for (const char* id : ruled) EXPECT_TRUE(page->findChild<QWidget*>(id)->isEnabled()) << id;
    EXPECT_TRUE(page->findChild<QWidget*>("1019")->isEnabled());
}

// Only the gateway page is edited and its tab is never selected. Apply therefore writes a
// [Gateway] section and no [Connection] one.
TEST_F(SettingsSheetTest, OkWritesTheOpenedPagesOnly) {
    CServerSettingsSheet sheet(m_settings, nullptr, {"iridium"});
    QWidget* gw = sheet.Gateway();
    gw->findChild<QLineEdit*>("1009")->setText("navigator");
    gw->findChild<QLineEdit*>("1011")->setText("s3cret");
    gw->findChild<QLineEdit*>("1010")->setText("weather.example.org");
    gw->findChild<QLineEdit*>("1015")->setText("2194");
    ASSERT_TRUE(sheet.Apply());
    // Asking for the page's widget does not count as opening it.
    EXPECT_FALSE(sheet.Connection()->opened);
    const std::string file = ReadFile(ConnectionSettings::File());
    EXPECT_NE(std::string::npos, file.find("[Gateway]"));
    EXPECT_EQ(std::string::npos, file.find("[Connection]"));
    // The password text is kept out of the file, yet Load still returns it, so it travels through
    // the secret store.
    EXPECT_EQ(std::string::npos, file.find("s3cret"));
    ConnectionSettings stored;
    stored.Load();
    EXPECT_EQ("weather.example.org", stored.host);
    // The port text "2194" is read back as the integer 2194.
    EXPECT_EQ(2194, stored.port);
    EXPECT_EQ("s3cret", stored.gatewayPassword);
}

// The message did not say which file could not be written, nor why.
TEST_F(SettingsSheetTest, SettingsThatCannotBeStoredNameTheFileAndKeepTheSheetOpen) {
    const auto file = ConnectionSettings::File();
    std::filesystem::remove(file);
    // Writing to a path that is a directory fails with EISDIR, and the expected message carries
    // that reason.
    std::filesystem::create_directories(file / "kept");  // a folder in the file's place
    CServerSettingsSheet sheet(m_settings, nullptr, {"iridium"});
    sheet.Gateway()->findChild<QLineEdit*>("1010")->setText("weather.example.org");
    EXPECT_FALSE(sheet.Apply());
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"Cannot store the connection settings in \"" +
                                       file.string() + "\": " + std::strerror(EISDIR)});
    // The failed save leaves whatever sits at the path untouched.
    EXPECT_TRUE(std::filesystem::is_directory(file / "kept"));
}

// Validation stops at the first bad value, so each Apply shows exactly one message. First the port
// is not an integer; then the port is valid but the user name holds a blank.
TEST_F(SettingsSheetTest, BadValuesKeepTheSheetOpen) {
    CServerSettingsSheet sheet(m_settings, nullptr, {});
    QWidget* gw = sheet.Gateway();
    gw->findChild<QLineEdit*>("1015")->setText("port");
    EXPECT_FALSE(sheet.Apply());
    EXPECT_EQ(std::vector<std::string>{"Please enter an integer."}, m_ui.TakeTexts());
    gw->findChild<QLineEdit*>("1015")->setText("194");
    gw->findChild<QLineEdit*>("1009")->setText("two words");
    EXPECT_FALSE(sheet.Apply());
    EXPECT_EQ(std::vector<std::string>{"The user name and password cannot hold blanks."},
              m_ui.TakeTexts());
    // Neither failed Apply wrote anything, so the file was never created.
    EXPECT_FALSE(std::filesystem::exists(ConnectionSettings::File()));
}

TEST_F(SettingsSheetTest, EditsMakeApplyActive) {
    CServerSettingsSheet sheet(m_settings, nullptr, {});
    // 12321 is the sheet's Apply button, which stays disabled until a control changes.
    auto* apply = sheet.findChild<QPushButton*>("12321");
    EXPECT_FALSE(apply->isEnabled());
    // A real key event in the host field is enough to enable it.
    QTest::keyClick(sheet.Gateway()->findChild<QLineEdit*>("1010"), Qt::Key_A);
    EXPECT_TRUE(apply->isEnabled());
}

}  // namespace
