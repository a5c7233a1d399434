// The report editor as a user meets it: the tree of files and blocks, the text pane's tokens,
// saving, and the dialogs of a new file and of the quick set-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "CLeftView.h"
#include "CReportFinalDoc.h"
#include "DialogScript.h"
#include "CmdTarget.h"
#include "CrtfdocView.h"
#include "LogsTestSupport.h"
#include "ReportDialogs.h"
#include "TestSupport.h"

namespace {

constexpr char kReport[] =
    ".F race.log ON\n.I99990000\nTime,TWS,TWA\n.I15\nWind .A9 at .T\n"
    ".F marks.log\n.I0100\n.D .T .P\n";

// Runs the event loop three times so that work the views queue (commits, selection changes,
// dialogs opened from a slot) has happened before the test looks at the tree, pane or document.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Buttons are found by object name, so the id is the widget's name and not its caption; a missing
// button fails the assertion with that id and the click is skipped.
void Click(QDialog* d, const char* id) {
    auto* b = d->findChild<QPushButton*>(id);
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

// Clicks the row at the centre of its rectangle instead of setting the current row, so the list
// sees a real mouse click, as a user's would be; the text must match exactly and the first match
// is used.
void ChooseRow(QDialog* d, const char* list, const QString& text) {
    auto* l = d->findChild<QListWidget*>(list);
    ASSERT_NE(l, nullptr) << list;
    const auto items = l->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    const QRect r = l->visualItemRect(items.front());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

class ReportEditorTest : public ::testing::Test {
protected:
    // Every test gets a variables file in the data folder, and the document's saved hook is
    // pointed at a counter so a test can count how often a save signals success.
    void SetUp() override {
        tmp.Write("j_vars06.d", VariablesFile(""));
        CReportFinalDoc::s_saved = [this] { ++m_saves; };
    }
    // The hook captures this fixture, so it is cleared before the fixture goes; the views are
    // detached from the document they still point at.
    void TearDown() override {
        CReportFinalDoc::s_saved = nullptr;
        if (m_tree) m_tree->SetDocument(nullptr);
        if (m_pane) m_pane->SetDocument(nullptr);
    }
    // A null report writes no "report.d", so the document opens with no files; otherwise the text
    // is written first, because OnNewDocument reads the definition. Both views are attached before
    // OnInitialUpdate fills the tree, and they get a size and are shown so item and caret
    // rectangles used for clicks are laid out.
    void Open(const char* report) {
        if (report != nullptr) tmp.Write("report.d", report);
        m_doc = std::make_unique<CReportFinalDoc>();
        m_doc->OnNewDocument();
        m_tree = std::make_unique<CLeftView>();
        m_pane = std::make_unique<CrtfdocView>();
        m_tree->SetDocument(m_doc.get());
        m_pane->SetDocument(m_doc.get());
        m_tree->resize(200, 300);
        m_pane->resize(400, 300);
        m_tree->OnInitialUpdate();
        m_tree->show();
        m_pane->show();
    }
    QTreeWidget& Tree() { return *m_tree->Tree(); }
    QStringList TopLevel() {
        QStringList out;
        for (int i = 0; i < Tree().topLevelItemCount(); ++i) out << Tree().topLevelItem(i)->text(0);
        return out;
    }
    // With no child index the top-level item is returned; otherwise the file's child, where the
    // last child of a file is its "Add Interval..." entry.
    QTreeWidgetItem* Item(int file, int child = -1) {
        QTreeWidgetItem* f = Tree().topLevelItem(file);
        return child < 0 ? f : f->child(child);
    }
    void Select(QTreeWidgetItem* item) {
        Tree().setCurrentItem(item);
        Settle();
    }
    QString PaneText() { return m_pane->Edit()->toPlainText(); }
    // The colour of the pane's character at index i.
    TokenColour ColourAt(int i) {
        // QTextCursor::charFormat gives the format of the character before the cursor, hence i +
        // 1; in "Wind <TWS> at <hhmmss>" index 5 is "<", 6 is "T" and 15 is the first "h".
        QTextCursor c(m_pane->Edit()->document());
        c.setPosition(i + 1);
        const QColor q = c.charFormat().foreground().color();
        return {q.red(), q.green(), q.blue()};
    }
    // Moves the caret without a selection; positions count characters of the pane's plain text,
    // tokens shown with their brackets.
    void PlaceCaret(int at) {
        QTextCursor c = m_pane->Edit()->textCursor();
        c.setPosition(at);
        m_pane->Edit()->setTextCursor(c);
    }

    // The folder holds "report.d", its backup "report$.d" and the variables file; ui records every
    // message box and plays back scripted answers.
    TempDataFolder tmp;
    RecordingUi ui;
    std::unique_ptr<CReportFinalDoc> m_doc;
    std::unique_ptr<CLeftView> m_tree;
    std::unique_ptr<CrtfdocView> m_pane;
    // Incremented only by the saved hook installed in SetUp.
    int m_saves = 0;
};

TEST_F(ReportEditorTest, TheTreeShowsTheDefinitionAndABlockShowsItsCodesAsTokens) {
    Open(kReport);
    // Top-level labels are the text after ".F", with a leading space, plus a final "Add File..."
    // entry; each file's blocks are named after their ".I" value, followed by "Add Interval...".
    EXPECT_EQ(TopLevel(), QStringList({" race.log ON", " marks.log", "Add File..."}));
    ASSERT_EQ(Item(0)->childCount(), 3);
    EXPECT_EQ(Item(0, 0)->text(0), "99990000");
    EXPECT_EQ(Item(0, 2)->text(0), "Add Interval...");
    EXPECT_TRUE(Item(0)->font(0).bold());
    EXPECT_EQ(Tree().currentItem(), nullptr) << "nothing is chosen at first";

    // Choosing a block puts its lines in the pane, with ".A9" shown as "<TWS>" and ".T" as
    // "<hhmmss>"; choosing a file leaves the pane empty and read-only.
    Select(Item(0, 1));
    EXPECT_EQ(PaneText(), "Wind <TWS> at <hhmmss>\n");
    EXPECT_FALSE(m_pane->IsReadOnly());
    EXPECT_EQ(ColourAt(6), (TokenColour{200, 0, 0})) << "an average is red, deep enough to read";
    EXPECT_EQ(ColourAt(5), kPlainColour) << "the brackets keep the ordinary colour";
    EXPECT_EQ(ColourAt(15), (TokenColour{0, 1, 254}));

    Select(Item(1));
    EXPECT_EQ(PaneText(), "");
    EXPECT_TRUE(m_pane->IsReadOnly());
}

TEST_F(ReportEditorTest, ATokenSwitchedToLastValueCommitsAsL) {
    Open(kReport);
    Select(Item(0, 1));
    // Caret 7 falls between "T" and "W"; SnapSelection widens it to the whole token from 5 to 10.
    PlaceCaret(7);  // inside "<TWS>"
    m_pane->SnapSelection();
    EXPECT_EQ(m_pane->Edit()->textCursor().selectedText(), "<TWS>");
    // Each CmdUI is given a command number and records what UpdateCommand sets; 33003 is checked
    // for the token as it is, and after RunCommand(33001) that number is checked instead and the
    // token's colour changes.
    CmdUI average(33003), last(33001);
    m_pane->UpdateCommand(average);
    EXPECT_TRUE(average.Enabled());
    EXPECT_EQ(average.Checked(), 1);
    m_pane->RunCommand(33001);
    m_pane->UpdateCommand(last);
    EXPECT_EQ(last.Checked(), 1);
    EXPECT_EQ(ColourAt(6), (TokenColour{0, 0, 255}));

    // Two tokens selected, or a format token: neither kind can be chosen.
    QTextCursor both = m_pane->Edit()->textCursor();
    // Anchor 5 and position 22 span "<TWS> at <hhmmss>", two tokens, so command 33003 is disabled.
    both.setPosition(5);
    both.setPosition(22, QTextCursor::KeepAnchor);
    m_pane->Edit()->setTextCursor(both);
    CmdUI two(33003);
    m_pane->UpdateCommand(two);
    EXPECT_FALSE(two.Enabled());

    // Moving to another block commits the pane's text into the block left, so the switched token
    // is written back as ".L9".
    Select(Item(0, 0));  // committing on the way
    EXPECT_EQ(m_doc->Report().Files()[0]->Intervals()[1]->lines,
              std::vector<std::string>{"Wind .L9 at .T\n"});
}

TEST_F(ReportEditorTest, SavingWritesTheDefinitionKeepsTheOldOneAndReloadsTheEngine) {
    Open(kReport);
    Select(Item(0, 1));
    PlaceCaret(0);
    // Typing at caret 0 changes the block and marks the document modified.
    QTest::keyClicks(m_pane->Edit(), "Strong ");
    EXPECT_TRUE(m_doc->IsModified());
    m_doc->OnFileSave();
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_saves, 1);
    // The save first copies the earlier definition to "report$.d", then writes the edited one; the
    // pane keeps the edited block shown.
    EXPECT_EQ(tmp.Read("report$.d"), kReport);
    EXPECT_EQ(tmp.Read("report.d"),
              ".F race.log ON\n.I99990000\nTime,TWS,TWA\n.I15\nStrong Wind .A9 at .T\n"
              ".F marks.log\n.I0100\n.D .T .P\n");
    EXPECT_EQ(PaneText(), "Strong Wind <TWS> at <hhmmss>\n") << "still shown after the save";
}

// Saving where "report.d" cannot be created (its data folder has gone, or a folder stands in its
// place) tells the user the file and the system's reason, asks the engine for no reload and
// leaves the editor's changes unsaved.
TEST_F(ReportEditorTest, AReportThatCannotBeCreatedIsToldAndNothingIsReloaded) {
    // The path is taken before any case removes the folder, since the expected message names it.
    const std::string report = (tmp.Path() / "report.d").string();
    const struct Case {
        const char* name;
        std::function<void()> breakIt;
        int error;
    } cases[] = {
        {"data folder gone", [this] { std::filesystem::remove_all(tmp.Path()); }, ENOENT},
        {"folder in its place",
         [this] {
             std::filesystem::remove(tmp.Path() / "report.d");
             std::filesystem::create_directory(tmp.Path() / "report.d");
         },
         EISDIR},
    };
    // Each case opens a fresh document, breaks the folder only after opening, then saves; exactly
    // one warning must be recorded, the saved hook must not run and the document must stay
    // modified.
    for (const Case& c : cases) {
        Open(kReport);
        m_doc->SetModifiedFlag(true);
        c.breakIt();
        m_doc->OnFileSave();
        const auto messages = ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        // The message is "cannot write <path>: " followed by strerror of the errno expected for
        // that case.
        EXPECT_EQ(messages[0].text, "cannot write " + report + ": " + std::strerror(c.error))
            << c.name;
        // Masking with 0xf0 keeps only the icon bits of the message box style.
        EXPECT_EQ(messages[0].style & 0xf0, static_cast<unsigned>(MB_ICONWARNING)) << c.name;
        EXPECT_EQ(m_saves, 0) << "no reload: " << c.name;
        EXPECT_TRUE(m_doc->IsModified()) << c.name;
        // Detached now because the next Open replaces m_doc before it replaces the views, which
        // would otherwise still point at the destroyed document.
        m_tree->SetDocument(nullptr);
        m_pane->SetDocument(nullptr);
        // The first case deletes the whole folder, so the variables file is put back before the
        // next case opens.
        tmp.Write("j_vars06.d", VariablesFile(""));
    }
    EXPECT_TRUE(std::filesystem::is_directory(report)) << "the folder in its place stays";
}

// Answering Yes to "Save changes?" when the definition cannot be written closed the editor all
// the same, and the changes were gone. The editor now stays open with its changes.
TEST_F(ReportEditorTest, ClosingWithAFailedSaveKeepsTheEditorAndItsChanges) {
    Open(kReport);
    Select(Item(0, 1));
    PlaceCaret(0);
    QTest::keyClicks(m_pane->Edit(), "Strong ");
    ASSERT_TRUE(m_doc->IsModified());
    // A folder named "report.d" makes creating the file fail with EISDIR after the Yes answer.
    std::filesystem::remove(tmp.Path() / "report.d");
    std::filesystem::create_directory(tmp.Path() / "report.d");
    ui.ScriptAnswers({IDYES});
    // SaveModified returns false when the save it was asked to make fails, so the caller must keep
    // the window; two texts are recorded, the question and the write error.
    EXPECT_FALSE(m_doc->SaveModified()) << "the window may not close";
    const auto texts = ui.TakeTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Save changes to ?");
    EXPECT_EQ(texts[1], "cannot write " + (tmp.Path() / "report.d").string() + ": " +
                            std::strerror(EISDIR));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(PaneText(), "Strong Wind <TWS> at <hhmmss>\n") << "the typed text is still there";
}

TEST_F(ReportEditorTest, DeleteRemovesAFileAtOnceAndRenamesFollowTheRules) {
    Open(kReport);
    Select(Item(1));
    // Delete on a chosen file removes it at once, with no question asked.
    QTest::keyClick(&Tree(), Qt::Key_Delete);
    Settle();
    EXPECT_EQ(TopLevel(), QStringList({" race.log ON", "Add File..."}));

    // Renaming a file to "race" gives " race.log": the extension is added and the "ON" of the old
    // label is not kept.
    Item(0)->setText(0, "race");
    Settle();
    EXPECT_EQ(TopLevel()[0], " race.log");
    struct Case {
        const char* typed;
        const char* label;
    } cases[] = {{"0", "15"}, {"abc", "15"}, {"15abc", "15abc"}};
    for (const auto& c : cases) {
        Item(0, 1)->setText(0, c.typed);
        Settle();
        EXPECT_EQ(Item(0, 1)->text(0), c.label) << c.typed;
    }
    m_doc->OnFileSave();
    // The deleted "marks.log" and its block are gone from the saved definition, while the backup
    // still holds the original text.
    EXPECT_EQ(tmp.Read("report.d"), ".F race.log\n.I99990000\nTime,TWS,TWA\n.I15abc\nWind .A9 at .T\n");
    EXPECT_EQ(tmp.Read("report$.d"), kReport);
}

TEST_F(ReportEditorTest, TheFirstFileIsProposedAsFile1AndCannotBeCancelled) {
    Open(nullptr);
    EXPECT_EQ(TopLevel(), QStringList({"Add File..."}));
    bool cancelEnabled = true;
    QString proposed;
    // DialogScript hands each dialog it sees to the next handler in turn; Done counts the handlers
    // that ran.
    DialogScript script({[&](QDialog* d) {
        proposed = d->findChild<QLineEdit*>("1180")->text();
        // For the first file the dialog's button named "2" is disabled, so the dialog can only be
        // accepted.
        cancelEnabled = d->findChild<QPushButton*>("2")->isEnabled();
        Click(d, "1");
    }});
    Select(Item(0));
    Settle();
    EXPECT_EQ(script.Done(), 1u);
    EXPECT_EQ(proposed, "File1.log");
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(TopLevel(), QStringList({" File1.log", "Add File..."}));
}

TEST_F(ReportEditorTest, QuickSetUpMakesAHeaderBlockAndARowOfAveragesAndShowsTheRow) {
    Open(kReport);
    // Three dialogs are expected in this order: the new file's name with the quick set-up button,
    // a block dialog proposing "15", and a list of fields from which three rows are clicked.
    DialogScript script({
        [](QDialog* d) {
            d->findChild<QLineEdit*>("1180")->setText("wind");
            Click(d, "1185");
        },
        [](QDialog* d) {
            EXPECT_EQ(d->findChild<QLineEdit*>("1182")->text(), "15");
            Click(d, "1");
        },
        [](QDialog* d) {
            for (const char* entry : {"dd/mm/yy", "TWS", "TWA"}) ChooseRow(d, "1184", entry);
            Click(d, "1");
        },
    });
    // Choosing "Add File..." starts the whole chain of dialogs; Settle lets it finish before the
    // count is checked.
    Select(Item(2));  // "Add File..."
    Settle();
    ASSERT_EQ(script.Done(), 3u);
    EXPECT_EQ(TopLevel(), QStringList({" race.log ON", " marks.log", " wind.log", "Add File..."}));
    const ReportFileItem& wind = *m_doc->Report().Files()[2];
    ASSERT_EQ(wind.Intervals().size(), 2u);
    // The header block holds the chosen names as plain text; the row block holds their codes,
    // ".D,.A9,.A8", shown in the pane as tokens.
    EXPECT_EQ(wind.Intervals()[0]->lines, std::vector<std::string>{"dd/mm/yy,TWS,TWA\n"});
    EXPECT_EQ(wind.Intervals()[1]->lines, std::vector<std::string>{".D,.A9,.A8\n"});
    EXPECT_EQ(Tree().currentItem(), Item(2, 1)) << "the row's block is chosen";
    EXPECT_EQ(PaneText(), "<dd/mm/yy>,<TWS>,<TWA>\n");
}

// A "<" without a ">" after it committed the pane's text anyway, the rest kept as typed. The
// commit now takes nothing: the block keeps its earlier text and stays the current one, and the
// user is told why.
TEST_F(ReportEditorTest, AnEditAroundABracketWithoutItsPairWasCommittedAnyway) {
    const char report[] = ".F a.log\n.I15\nspeed <unfinished\n";
    Open(report);
    Select(Item(0, 0));
    // The block pointer is kept to show that a refused commit neither changes its lines nor moves
    // the current block elsewhere.
    ReportIntervalItem* block = m_doc->CurrentLines();
    ASSERT_NE(block, nullptr);
    PlaceCaret(0);
    QTest::keyClicks(m_pane->Edit(), "boat ");
    // kHintCommit asks the views to write the pane back into the current block; the unpaired "<"
    // makes the pane refuse it and tell the user.
    m_doc->UpdateAllViews(nullptr, kHintCommit);
    EXPECT_EQ(block->lines, std::vector<std::string>{"speed <unfinished\n"});
    EXPECT_EQ(m_doc->CurrentLines(), block) << "the block stays current";
    auto texts = ui.TakeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("without a \">\""), std::string::npos) << texts[0];

    // Saving commits first: "report.d" keeps the block's earlier text.
    m_doc->OnFileSave();
    EXPECT_EQ(m_saves, 1);
    EXPECT_EQ(tmp.Read("report.d"), report);
    // The save commits first, so the same refusal is told once more, yet the save still goes ahead
    // with the block's earlier text.
    EXPECT_EQ(ui.TakeTexts().size(), 1u);
}

TEST_F(ReportEditorTest, TokensStayWholeWhileTyping) {
    Open(kReport);
    Select(Item(0, 1));
    QTextEdit* edit = m_pane->Edit();
    PlaceCaret(4);
    // Caret 4 lies just before the space after "Wind"; both brackets typed there are dropped, so
    // no half token can be made.
    QTest::keyClicks(edit, "<>");
    EXPECT_EQ(PaneText(), "Wind <TWS> at <hhmmss>\n") << "typed brackets are ignored";

    PlaceCaret(10);  // just after "<TWS>"
    // The first Backspace after a token only selects it; the second deletes it whole, leaving two
    // spaces.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->textCursor().selectedText(), "<TWS>");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(PaneText(), "Wind  at <hhmmss>\n");

    // A click inside a token takes all of it.
    PlaceCaret(12);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect().center());
    EXPECT_EQ(edit->textCursor().selectedText(), "<hhmmss>");
}

TEST_F(ReportEditorTest, TheFieldPickerInsertsAnAverageTokenAndSelectsIt) {
    Open(kReport);
    Select(Item(0, 1));
    PlaceCaret(0);
    // A right-button release at the caret opens the field picker; its first entry cancels it.
    m_pane->OnRButtonUp(m_pane->Edit()->cursorRect().center());
    ASSERT_NE(m_pane->Picker(), nullptr);
    QListWidget* list = m_pane->Picker()->List();
    EXPECT_EQ(list->item(0)->text(), "<Cancel>");
    EXPECT_EQ(list->item(5)->text(), "hhmmss");
    EXPECT_EQ(list->item(6 + 1)->text(), "BoatSpeed");
    const auto items = list->findItems("AWS", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // Clicking "AWS" inserts "<AWS>" at the caret, selects it and colours it as an average; it
    // commits as ".A3".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    Settle();
    EXPECT_EQ(PaneText(), "<AWS>Wind <TWS> at <hhmmss>\n");
    EXPECT_EQ(m_pane->Edit()->textCursor().selectedText(), "<AWS>");
    EXPECT_EQ(ColourAt(1), (TokenColour{200, 0, 0}));
    Select(Item(0, 0));
    EXPECT_EQ(m_doc->Report().Files()[0]->Intervals()[1]->lines,
              std::vector<std::string>{".A3Wind .A9 at .T\n"});
}

TEST_F(ReportEditorTest, ClosingAModifiedEditorAsksToSave) {
    Open(kReport);
    m_doc->SetModifiedFlag(true);
    // Answers are taken in order: Cancel makes SaveModified return false, No returns true without
    // saving, so the hook never runs and "report.d" is unchanged.
    ui.ScriptAnswers({IDCANCEL, IDNO});
    EXPECT_FALSE(m_doc->SaveModified());
    EXPECT_TRUE(m_doc->SaveModified());
    const auto messages = ui.TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Save changes to ?");
    // Masking with 0xf keeps only the button bits of the style.
    EXPECT_EQ(messages[0].style & 0xf, static_cast<unsigned>(MB_YESNOCANCEL));
    EXPECT_EQ(m_saves, 0);
    EXPECT_EQ(tmp.Read("report.d"), kReport);
}

// Changes made in the tree (a file or block added, deleted or renamed) were not counted as
// changes, so closing the editor dropped them without a word. Each now leaves the definition
// unsaved; a refused rename changes nothing.
TEST_F(ReportEditorTest, TreeChangesWereLostWithoutAWordOnClosing) {
    // Deletes whatever item is chosen; the loop's Settle follows each action.
    const auto deleteKey = [this](QTreeWidgetItem* item) {
        Select(item);
        QTest::keyClick(&Tree(), Qt::Key_Delete);
    };
    const auto addItem = [this](QTreeWidgetItem* item) {
        // The script is made before the item is chosen, so it is in place when the dialog opens,
        // and it accepts the dialog as proposed; it ends when the lambda returns.
        DialogScript script({[](QDialog* d) { Click(d, "1"); }});
        Select(item);
        Settle();
    };
    const struct Case {
        const char* name;
        std::function<void()> act;
        bool modified;
    } cases[] = {
        {"delete a file", [&] { deleteKey(Item(1)); }, true},
        {"delete a block", [&] { deleteKey(Item(0, 1)); }, true},
        {"rename a file", [this] { Item(0)->setText(0, "regatta"); }, true},
        {"rename a block", [this] { Item(0, 1)->setText(0, "30"); }, true},
        {"refused block name", [this] { Item(0, 1)->setText(0, "abc"); }, false},
        {"add a block", [&] { addItem(Item(0, 2)); }, true},  // "Add Interval..."
        {"add a file", [&] { addItem(Item(2)); }, true},      // "Add File..."
    };
    // Each case starts from a freshly opened, unmodified document; a refused block name must leave
    // it unmodified and every other change must mark it modified.
    for (const Case& c : cases) {
        Open(kReport);
        ASSERT_FALSE(m_doc->IsModified()) << c.name;
        c.act();
        Settle();
        EXPECT_EQ(m_doc->IsModified(), c.modified) << c.name;
        m_tree->SetDocument(nullptr);
        m_pane->SetDocument(nullptr);
    }
}

}  // namespace
