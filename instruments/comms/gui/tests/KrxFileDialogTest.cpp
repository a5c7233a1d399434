/*
 * Tests of KrxFileDialog, which lists the files of a KRX instrument system or of the user
 * variables. Button 1199 fetches the selected file into text box 1198, and button 1200 stores the
 * edited text back. Against a KRX system the fetch and store run as line commands over the
 * fixture's line, answered here by a ScriptedPeer. Against UserVariables they read and replace
 * files under the data folder and reload the row's calibration. Fetch stays disabled until a file
 * is selected and store until one is fetched, and failures go to the fixture's recorded UI texts.
 */
#include "KrxFileDialog.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "ControlById.h"
#include "DriverFixture.h"
#include "ScriptedPeer.h"
#include "UserVariables.h"
#include "VariableAccess.h"

namespace {

// DriverFixture supplies the m_line, m_data and m_ui that every case here uses.
class KrxFileDialogTest : public DriverFixture {};

}  // namespace

TEST_F(KrxFileDialogTest, WithoutAKrxTheListStaysEmpty) {
    InstrumentSystem system(kNmea);
    KrxFileDialog dlg(system, "KRX cal files", true);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "KRX cal files");
    // A kNmea system has no files to list, so both buttons stay off.
    EXPECT_EQ(dlg.findChild<QListWidget*>("1197")->count(), 0);
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1199)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1200)->isEnabled());
}

TEST_F(KrxFileDialogTest, FetchEditAndStoreAFile) {
    InstrumentSystem system(kKrx);
    int next = 0;
    std::vector<std::string> upload;
    // The peer's script works as follows. "LF" restarts the listing, and each "#" gets the next
    // entry until, after two, "E" ends it and next turns -1 so later "#" get nothing. "RF4" gets
    // one data line and "E". "GF4" turns on upload mode (next 100), where every line but "E" and
    // "Q" is acknowledged with "#".
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        const std::vector<std::string> entries = {"VBSP 3\r", "VAWS 4\r"};
        if (line == "LF") next = 0;
        if (line == "LF" || (line == "#" && next >= 0 && next <= 2)) {
            if (next < 2) return {entries[static_cast<std::size_t>(next++)]};
            next = -1;
            return {"E\r"};
        }
        if (line == "RF4") return {"R1 0 0 10 20\r", "E\r"};
        if (line == "GF4") {
            next = 100;  // upload: every line is acknowledged
            return {};
        }
        if (next == 100 && line != "E" && line != "Q") return {"#\r"};
        return {};
    });
    KrxFileDialog dlg(system, "KRX filter files", false);
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("1197");
    // Two entries arrive, "VBSP 3" then "VAWS 4". The list shows their names without the leading
    // V, and the 4 of AWS is the number the fetch and store below use in "RF4" and "GF4".
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "AWS");  // the reverse of their arrival
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1199)->isEnabled());
    list->setCurrentRow(0);
    EXPECT_TRUE(Child<QPushButton>(&dlg, 1199)->isEnabled());
    QTest::mouseClick(Child<QPushButton>(&dlg, 1199), Qt::LeftButton);
    auto* text = dlg.findChild<QPlainTextEdit*>("1198");
    // The "R" before the data line is dropped, and the line ends in "\n".
    EXPECT_EQ(text->toPlainText(), "1 0 0 10 20\n");
    ASSERT_TRUE(Child<QPushButton>(&dlg, 1200)->isEnabled());
    text->setPlainText("1 0 0 10 30\n2 0 0");
    // The store sends "GF4", then each text line as typed (the unfinished "2 0 0" too), then "E"
    // and "Q"; it then clears the text and disables the store button.
    QTest::mouseClick(Child<QPushButton>(&dlg, 1200), Qt::LeftButton);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1200)->isEnabled());
    // The store ends with "E" and "Q" after the last line: wait for the end, not the last line
    // (the fetch before it ended with a "Q" of its own).
    const auto store = [&peer] {
        const auto heard = peer.Heard();
        const auto at = std::find(heard.begin(), heard.end(), "GF4");
        return at == heard.end() ? std::vector<std::string>{} : std::vector<std::string>(at, heard.end());
    };
    // The peer hears the lines after the click has returned, so the test polls every 10 ms, for at
    // most 10 seconds, until all five are there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (store().size() < 5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    peer.Stop();
    EXPECT_EQ(store(), (std::vector<std::string>{"GF4", "1 0 0 10 30", "2 0 0", "E", "Q"}));
    // Once the store is over, the system's lock must be free again.
    EXPECT_TRUE(LockIsFree(system));
}

TEST_F(KrxFileDialogTest, UserVariableFilesAreFetchedAndStored) {
    // The sample variables file's one user variable: heel (62) from variable 0.
    AppendVars("[USERVARIABLES]\n62 0 heel.cal heel.fil\n");
    // Only heel.cal is written; heel.fil stays absent.
    m_data.Write("Calibs/heel.cal", "3 0 1.5 10 11.5\n");
    UserVariables variables;
    ASSERT_EQ(variables.RowCount(), 1);
    // Built from UserVariables with true, the list shows the one row by its variable name cut to
    // 12 characters, and its calibration file is what the fetch loads.
    KrxFileDialog dlg(variables, "Advanced Calibration", true);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Advanced Calibration");
    auto* list = dlg.findChild<QListWidget*>("1197");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), VariableName(62).substr(0, 12));
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1199)->isEnabled());
    list->setCurrentRow(0);
    QTest::mouseClick(Child<QPushButton>(&dlg, 1199), Qt::LeftButton);
    auto* text = dlg.findChild<QPlainTextEdit*>("1198");
    EXPECT_EQ(text->toPlainText(), "3 0 1.5 10 11.5\n");
    ASSERT_TRUE(Child<QPushButton>(&dlg, 1200)->isEnabled());

    // The new text replaces the file and the row calibrates by it at once.
    text->setPlainText("3 0 2.5 10 12.5\n");
    QTest::mouseClick(Child<QPushButton>(&dlg, 1200), Qt::LeftButton);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1200)->isEnabled());
    EXPECT_EQ(m_data.Read("Calibs/heel.cal"), "3 0 2.5 10 12.5\n");
    // With "3 0 2.5 10 12.5" stored, the row's calibration gives 2.5 at input 0, so the new file
    // was read back into the row at once.
    EXPECT_FLOAT_EQ(variables.Row(0).calibration->Evaluate(0.0f), 2.5f);
    EXPECT_TRUE(m_ui.TakeTexts().empty());

    // A file that cannot be replaced is reported with its name and the system's reason, the row
    // keeps calibrating as before, and the text typed stays to be saved again (it was cleared).
    std::filesystem::remove(m_data.Path() / "Calibs" / "heel.cal");
    // A folder named heel.cal, with a file inside, takes the file's place so that the write fails
    // with EISDIR.
    m_data.Write("Calibs/heel.cal/in the way", "");
    QTest::mouseClick(Child<QPushButton>(&dlg, 1199), Qt::LeftButton);
    text->setPlainText("3 0 9 10 19\n");
    QTest::mouseClick(Child<QPushButton>(&dlg, 1200), Qt::LeftButton);
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"ERROR: the file " +
                                       (m_data.Path() / "Calibs" / "heel.cal").string() +
                                       " could not be written: " + std::strerror(EISDIR) +
                                       "; it keeps its old text"});
    EXPECT_FLOAT_EQ(variables.Row(0).calibration->Evaluate(0.0f), 2.5f);
    EXPECT_EQ(text->toPlainText(), "3 0 9 10 19\n");
    EXPECT_TRUE(Child<QPushButton>(&dlg, 1200)->isEnabled());
    // The folder in the way is left untouched.
    EXPECT_TRUE(std::filesystem::exists(m_data.Path() / "Calibs" / "heel.cal" / "in the way"));
}

TEST_F(KrxFileDialogTest, UserVariablesWithoutFilesSayNothingCanBeShown) {
    AppendVars("[USERVARIABLES]\n62 0 heel.cal heel.fil\n");
    UserVariables variables;  // heel.fil is not there: no filter file was loaded
    KrxFileDialog dlg(variables, "Advanced Damping", false);
    // The warning is given while the dialog is built, before it is shown.
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"WARNING: no files to display"});
    EXPECT_EQ(dlg.findChild<QListWidget*>("1197")->count(), 0);
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1199)->isEnabled());
    // GetFile with no row selected fetches nothing, so the store button stays disabled.
    dlg.GetFile();
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1200)->isEnabled());
}
