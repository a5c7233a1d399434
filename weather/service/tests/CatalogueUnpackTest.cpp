/*
 * Checks UnpackCatalogue, which takes an updates folder and the data folder, by its effects alone:
 * the catalogue file's contents, whether the compressed archive remains and the message texts the
 * recording UI collected. The cases cover a good archive that replaces the catalogue and is
 * removed, a damaged archive that leaves the old catalogue with two messages, a folder blocking
 * the catalogue's path, and a missing updates folder or archive.
 */
#include "CatalogueUnpack.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Bzip2TestData.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

class CatalogueUnpackTest : public ::testing::Test {
protected:
    TempDataFolder m_data;
    RecordingUi m_ui;
    fs::path Updates() const { return m_data.Path() / "updates"; }
};

TEST_F(CatalogueUnpackTest, NewCatalogueReplacesTheOldOne) {
    m_data.Write("zlx.ini", "[Category.1]\nName=Old\n");
    m_data.Write("updates/zlx.ini.bz2", CompressBzip2("[Category.1]\nName=New\n"));
    UnpackCatalogue(Updates(), m_data.Path());
    EXPECT_EQ("[Category.1]\nName=New\n", m_data.Read("zlx.ini"));
    EXPECT_FALSE(fs::exists(Updates() / "zlx.ini.bz2"));
    EXPECT_TRUE(m_ui.TakeTexts().empty());
    // Opened again: nothing new, nothing done.
    m_data.Write("zlx.ini", "kept");
    UnpackCatalogue(Updates(), m_data.Path());
    EXPECT_EQ("kept", m_data.Read("zlx.ini"));
}

TEST_F(CatalogueUnpackTest, DamagedArchiveKeepsTheOldCatalogue) {
    m_data.Write("zlx.ini", "old");
    m_data.Write("updates/zlx.ini.bz2", "BZh9 damaged");
    UnpackCatalogue(Updates(), m_data.Path());
    EXPECT_EQ("old", m_data.Read("zlx.ini"));
    const auto texts = m_ui.TakeTexts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(0u, texts[0].rfind("ERROR: decoding update file zlx.ini.bz2 ", 0));
    EXPECT_EQ("ERROR: cannot find the zlx.ini file", texts[1]);
}

// The message named neither the file nor why it could not be replaced.
TEST_F(CatalogueUnpackTest, ACatalogueThatCannotBeStoredIsToldAndTheOldOneStays) {
    // A directory at the catalogue's path makes storing fail with EISDIR, and the message must
    // carry that path and reason.
    m_data.Write("zlx.ini/kept", "old");  // a folder in the catalogue's place
    m_data.Write("updates/zlx.ini.bz2", CompressBzip2("[Category.1]\nName=New\n"));
    UnpackCatalogue(Updates(), m_data.Path());
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"ERROR: cannot store the zlx.ini file \"" +
                                       (m_data.Path() / "zlx.ini").string() + "\": " +
                                       std::strerror(EISDIR)});
    EXPECT_EQ("old", m_data.Read("zlx.ini/kept"));
    EXPECT_FALSE(fs::exists(m_data.Path() / ".zlx.ini.new")) << "no copy left behind";
}

TEST_F(CatalogueUnpackTest, NoUpdatesFolderOrArchiveDoesNothing) {
    m_data.Write("zlx.ini", "old");
    // An empty updates path and an updates folder without an archive both leave the catalogue and
    // the messages unchanged.
    UnpackCatalogue({}, m_data.Path());
    UnpackCatalogue(Updates(), m_data.Path());
    EXPECT_EQ("old", m_data.Read("zlx.ini"));
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

}  // namespace
