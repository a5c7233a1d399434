// The GRIB viewer as a user meets it: start with a file, the listing, "Select Data" and the
// table, the .cgf export with its data type question, printing, bad files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>

#include "CGribApp.h"
#include "CGribDoc.h"
#include "CGribView.h"
#include "CMainFrame.h"
#include "ChildFrame.h"
#include "ColourContrast.h"
#include "DesktopLook.h"
#include "FileChooserProbe.h"
#include "GribResources.h"
#include "GribTestUtil.h"
#include "GuiTestUtil.h"
#include "Profile.h"
#include "TestSupport.h"
#include "TextGeometry.h"

using namespace grib_viewer;
namespace fs = std::filesystem;

namespace {

// Each test starts its own CGribApp through Start and drives it by routing command IDs. Dialogs
// are answered by callbacks queued with WhenModal before the command that opens them, so the
// callback is already polling when the dialog runs modally.
class GribViewerTest : public ::testing::Test {
protected:
    // The recent-file list starts empty in every test; the missing-file test relies on that when
    // the first recent-file slot opens nothing.
    void SetUp() override { ResetAppProfile(); }
    // The application goes first so its windows and documents are gone. Settle then lets the
    // deferred deletions they posted run, and only after that is the profile wiped, so nothing
    // written at shutdown reaches the next test.
    void TearDown() override {
        m_app.reset();
        Settle();
        ResetAppProfile();
    }

    /// Starts the program with path on its command line.
    void Start(const std::string& path) {
        // A second call replaces any app from an earlier call; tests that start more than once
        // reset m_app and settle in between.
        m_app = std::make_unique<CGribApp>();
        // The path is the whole command line; an empty string starts the program with no file, as
        // the About test does.
        m_app->m_commandLine = path;
        ASSERT_TRUE(m_app->InitInstance());
        // Settle runs the posted events so the child frame and its view exist before the test
        // looks for them.
        Settle();
    }
    // Null when no child frame is active or its view is not a CGribView, as after a missing file.
    CGribView* ActiveView() const {
        ChildFrame* frame = m_app->Main()->MDIGetActive();
        return frame != nullptr ? dynamic_cast<CGribView*>(frame->GetActiveView()) : nullptr;
    }
    CGribDoc* ActiveDoc() const {
        CGribView* view = ActiveView();
        return view != nullptr ? view->GetDocument() : nullptr;
    }
    /// The texts the view shows on the line at y, left to right.
    static std::vector<std::string> TextsAt(const CGribView& view, int y) {
        std::vector<std::string> line;
        for (const auto& t : view.Texts())
            if (t.y == y) line.push_back(t.text);
        return line;
    }

    TempDataFolder m_data;  // the profile of the recent files
    RecordingUi m_ui;
    std::unique_ptr<CGribApp> m_app;
};

TEST_F(GribViewerTest, StartOpensTheCommandLineFileAndListsItsMessages) {
    // The copy lands in the temporary folder, so the recent-file entry checked below holds a known
    // path.
    const fs::path file = CopyFixture("wind.grb", m_data.Path());
    Start(file.string());

    CMainFrame* main = m_app->Main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "GRIB decoding 2.6");
    ASSERT_EQ(main->ChildFrames().size(), 1u);
    EXPECT_EQ(main->MDIGetActive()->windowTitle(), "wind.grb");
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), file.string());

    CGribView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMode(), CGribView::kListing);
    // a is one line height; the first message starts at y = a, so message k starts at a + 3 * k *
    // a.
    const int a = view->LineHeight();
    const auto& messages = view->GetDocument()->Model().Messages();
    ASSERT_EQ(messages.size(), 12u);
    // Each message takes three lines: its parameter, the grid line, the scale line, the date.
    EXPECT_EQ(view->Texts().size(), 4 * messages.size());
    // The first line holds two texts, so three lines carry four texts per message; that gives 4 ×
    // 12 = 48 texts for the count above.
    const std::vector<std::string> first = TextsAt(*view, a);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "  33");
    EXPECT_EQ(first[1].substr(0, 20), " 4  3 -30.00  170.00");
    // y = 3a is the third line of message 0.
    EXPECT_EQ(TextsAt(*view, a + 2 * a)[0].substr(0, 8), "15/03/24") << "the date line";
    // +6 h: the v component first, then the pressure field, then u, in file order.
    EXPECT_EQ(TextsAt(*view, a + 3 * 4 * a)[0], "  34");
    EXPECT_EQ(TextsAt(*view, a + 3 * 5 * a)[0], "   2");
    EXPECT_EQ(TextsAt(*view, a + 3 * 6 * a)[0], "  33");
    // Height: 12 messages × 3 lines = 36, plus 2, gives 38 line heights; the width is a fixed 60
    // characters.
    EXPECT_EQ(view->ContentSize(), QSize(60 * view->CharWidth(), (3 * 12 + 2) * a));

    // The frame: menus of a document, the toolbar, the status bar panes.
    QStringList menus;
    for (QAction* a2 : main->menuBar()->actions()) menus << a2->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Window", "&Help"}));
    ASSERT_NE(main->ToolBar(), nullptr);
    int buttons = 0;
    // Separators are skipped, so only the command buttons count toward the 8.
    for (QAction* act : main->ToolBar()->actions()) buttons += act->isSeparator() ? 0 : 1;
    EXPECT_EQ(buttons, 8);
    EXPECT_EQ(main->PaneText(ID_INDICATOR_CAPS), "CAP");
    EXPECT_EQ(main->PaneText(ID_INDICATOR_SCRL), "SCRL");
    EXPECT_EQ(main->CommandAction(ID_VIEW_SELECT_DATA)->statusTip(), "select grib file for details");

    main->resize(900, 650);
    Settle();
    // The picture is kept only when the picture folder variable is set.
    GrabToPng(main, "grib_listing.png");
}

TEST_F(GribViewerTest, SelectDataShowsTheChosenMessageAsATable) {
    Start(Fixture("wind.grb").string());
    CGribView* view = ActiveView();
    ASSERT_NE(view, nullptr);

    // Cancel keeps the listing.
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    ASSERT_TRUE(m_app->RouteCommand(ID_VIEW_SELECT_DATA));
    EXPECT_EQ(view->GetMode(), CGribView::kListing);

    int offered = 0;
    WhenModal([&offered](QWidget* w) {
        // The drop-down is found by its object name and offers every message of the file, 12 here.
        auto* list = w->findChild<QComboBox*>("1000");
        ASSERT_NE(list, nullptr);
        offered = list->count();
        // Index 1 is the second message in file order; the check below expects it to carry
        // parameter 34.
        list->setCurrentIndex(1);  // the first v component
        w->findChild<QAbstractButton*>("1")->click();
    });
    ASSERT_TRUE(m_app->RouteCommand(ID_VIEW_SELECT_DATA));
    EXPECT_EQ(offered, 12);
    ASSERT_EQ(view->GetMode(), CGribView::kTable);
    ASSERT_NE(view->GetDocument()->Selected(), nullptr);
    EXPECT_EQ(view->GetDocument()->Selected()->Parameter(), 34);

    // Here a is the character width and b the line height, unlike in the listing test.
    const int a = view->CharWidth();
    const int b = view->LineHeight();
    EXPECT_EQ(TextsAt(*view, b)[0], "  34");
    // Longitudes across longitude 180 from the western edge in steps of 5 degrees.
    std::vector<std::string> heads;
    for (const auto& t : view->Texts())
        if (t.y == 3 * b) {
            EXPECT_TRUE(t.rightAligned);
            heads.push_back(t.text);
        }
    // 170 + 5 = 175, + 5 = 180, + 5 = 185, which is shown as -175: the heads wrap past 180.
    EXPECT_EQ(heads, (std::vector<std::string>{"     170.000", "     175.000", "     180.000",
                                               "    -175.000"}));
    // The first row: its latitude at 12 characters, then the values of v.
    const std::vector<std::string> row0 = TextsAt(*view, 4 * b);
    ASSERT_EQ(row0.size(), 5u);
    EXPECT_EQ(row0[0], "     -30.000");
    EXPECT_EQ(row0[1], "        0.00");
    EXPECT_EQ(row0[4], "        5.00");
    // Row 0 at 4b is -30 and row 2 at 6b is -40, so the rows step 5 degrees south, one line each.
    EXPECT_EQ(TextsAt(*view, 6 * b)[0], "     -40.000") << "rows go south";
    for (const auto& t : view->Texts()) {
        if (t.y == 4 * b && t.text == "     -30.000") {
            // The latitude of the first row is placed at x = 12 character widths.
            EXPECT_EQ(t.x, 12 * a);
        }
    }
    // Width: four columns of 12 is 48, plus 13, gives 61 character widths. Height: 3 + 5 = 8 line
    // heights.
    EXPECT_EQ(view->ContentSize(), QSize((12 * 4 + 13) * a, (3 + 5) * b));

    m_app->Main()->resize(900, 400);
    Settle();
    GrabToPng(m_app->Main(), "grib_table.png");
}

// One pass of the export: which radio button to click, whether wind.cgf must exist afterwards, and
// the expected kind byte and record count.
struct ExportCase {
    const char* button;  ///< the data type chosen; null: Cancel
    bool written;
    // Compared with the second byte of the file.
    int kind;
    // Compared with the 16-bit count stored at bytes 2 and 3.
    int records;
};

TEST_F(GribViewerTest, SaveExportsTheChosenPairsBesideTheFile) {
    const ExportCase cases[] = {
        {"1001", true, 0, 3},     // wind pairs: +0 h, +6 h (v first, pressure between), +12 h
        {"1002", true, 255, 2},   // current pairs
        {"1003", false, 0, 0},    // other data exports nothing
        {nullptr, false, 0, 0},   // Cancel
    };
    const fs::path file = CopyFixture("wind.grb", m_data.Path());
    Start(file.string());
    // Save writes the export beside the GRIB file, with its extension changed to .cgf.
    const fs::path cgf = m_data.Path() / "wind.cgf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button != nullptr ? c.button : "Cancel");
        // Removing it first makes the existence check below see only this pass's output.
        fs::remove(cgf);
        WhenModal([&c](QWidget* w) {
            if (c.button == nullptr) {
                static_cast<QDialog*>(w)->reject();
                return;
            }
            w->findChild<QRadioButton*>(c.button)->click();
            w->findChild<QAbstractButton*>("1")->click();
        });
        ASSERT_TRUE(m_app->RouteCommand(ID_FILE_SAVE));
        ASSERT_EQ(fs::exists(cgf), c.written);
        // Cancel and other data leave no file, so there is nothing to parse.
        if (!c.written) continue;
        const std::string bytes = ReadFile(cgf);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 2) << "version";
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), c.kind);
        std::int16_t count = 0;
        // The count is read in the host's byte order, straight from the file bytes.
        std::memcpy(&count, bytes.data() + 2, 2);
        EXPECT_EQ(count, c.records);
        // Each record: time, rows, columns, four edges, 3 x 4 cells of two floats, 7777.
        EXPECT_EQ(bytes.size(), 4u + c.records * (4 + 2 + 2 + 16 + 12 * 8 + 4));
    }
    EXPECT_TRUE(fs::exists(file)) << "the GRIB file itself stays as it was";
}

TEST_F(GribViewerTest, SaveAsAsksForANameAndWritesTheCgf) {
    Start(Fixture("wind.grb").string());
    const fs::path chosen = m_data.Path() / "chosen.dat";
    // The outer callback answers the file dialog. The inner one is queued from inside it, so it
    // waits for the data type question, which opens only after the file name is given.
    WhenModal([&chosen](QWidget* save) {
        // The file dialog first, then the data type question.
        WhenModal([](QWidget* w) {
            w->findChild<QRadioButton*>("1001")->click();
            w->findChild<QAbstractButton*>("1")->click();
        });
        ChooseFile(save, chosen.string());
    });
    ASSERT_TRUE(m_app->RouteCommand(ID_FILE_SAVE_AS));
    // The typed .dat extension is replaced by .cgf, and nothing is written under the typed name.
    EXPECT_TRUE(fs::exists(m_data.Path() / "chosen.cgf"));
    EXPECT_FALSE(fs::exists(chosen));
}

// Save As starts from the open file's own .cgf in the file's real folder, however the file was
// reached: here through a folder and "..".
TEST_F(GribViewerTest, SaveAsOffersTheFilesCgfInItsRealFolder) {
    fs::create_directories(m_data.Path() / "sub");
    const fs::path gribs = m_data.Path() / "gribs";
    fs::create_directories(gribs);
    CopyFixture("wind.grb", gribs);
    // The path goes into sub and back out with "..", so the folder on the command line differs in
    // text from the real one.
    Start((m_data.Path() / "sub" / ".." / "gribs" / "wind.grb").string());
    ASSERT_NE(ActiveDoc(), nullptr);
    std::string folder, name, offered;
    WhenModal([&](QWidget* w) {
        // Only a QFileDialog is inspected; any other modal widget is just closed, leaving the
        // three strings empty so the checks below fail.
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
            folder = dialog->directory().absolutePath().toStdString();
            // A placeholder instead of an empty string makes a missing name box plain in the
            // failure output.
            name = nameBox != nullptr ? nameBox->text().toStdString() : "(no name box)";
            offered = dialog->selectedFiles().value(0).toStdString();
        }
        w->close();  // cancelled
    });
    ASSERT_TRUE(m_app->RouteCommand(ID_FILE_SAVE_AS));
    // canonical resolves the ".." and any symbolic links in the temporary folder, giving the path
    // the dialog is expected to show.
    const fs::path real = fs::canonical(gribs);
    EXPECT_EQ(folder, real.string());
    EXPECT_EQ(name, "wind.cgf");
    EXPECT_EQ(offered, (real / "wind.cgf").string());
    EXPECT_FALSE(fs::exists(gribs / "wind.cgf")) << "cancelled: nothing written";
}

// A .cgf that cannot be written (a folder of its name in its place) is told with the file's
// name and the system's reason, on Save and on Save As, and the folder stays as it was.
TEST_F(GribViewerTest, ASaveThatCannotWriteTheCgfNamesTheFileAndTheReason) {
    // One route to the blocked write: Save uses the GRIB file's own name, while Save As uses the
    // typed name with .cgf in place of .dat.
    struct Case {
        const char* name;
        int command;
        const char* chosen;  ///< the name typed into Save As; null for Save
        const char* cgf;     ///< the file written, here a folder
    };
    const Case cases[] = {
        {"Save", ID_FILE_SAVE, nullptr, "wind.cgf"},
        {"Save As", ID_FILE_SAVE_AS, "chosen.dat", "chosen.cgf"},
    };
    const fs::path file = CopyFixture("wind.grb", m_data.Path());
    for (const Case& c : cases) {
        // Both folders, each with a file inside, exist before the program starts, so each command
        // meets a folder where its .cgf should go.
        const fs::path blocked = m_data.Path() / c.cgf;
        fs::create_directory(blocked);
        m_data.Write(std::string(c.cgf) + "/inside.txt", "kept\n");
    }
    Start(file.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chooseWind = [](QWidget* w) {
            w->findChild<QRadioButton*>("1001")->click();
            w->findChild<QAbstractButton*>("1")->click();
        };
        // Save asks only the data type question. Save As asks for a file name first and then the
        // data type, hence the nested callback.
        if (c.chosen == nullptr) {
            WhenModal(chooseWind);
        } else {
            const std::string chosen = (m_data.Path() / c.chosen).string();
            WhenModal([chooseWind, chosen](QWidget* save) {
                WhenModal(chooseWind);
                ChooseFile(save, chosen);
            });
        }
        ASSERT_TRUE(m_app->RouteCommand(c.command));
        const fs::path blocked = m_data.Path() / c.cgf;
        // TakeMessages empties the record, so the second pass sees only its own message.
        const auto messages = m_ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  "Cannot write the file \"" + blocked.string() + "\": " + std::strerror(EISDIR));
        EXPECT_EQ(messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(fs::is_directory(blocked)) << "the folder stays";
        EXPECT_EQ(ReadFile(blocked / "inside.txt"), "kept\n");
    }
    // The folder must hold exactly the GRIB file and the two blocked folders; any extra entry,
    // such as a leftover temporary file, fails the check.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(m_data.Path())) left.insert(e.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"wind.grb", "wind.cgf", "chosen.cgf"}))
        << "no temporary file stays";
}

TEST_F(GribViewerTest, AFileWithoutGribDataOpensEmptyAndAMissingFileOpensNothing) {
    // Neither shows a message (the recording UI fails the test on any) and the program goes on.
    const fs::path text = m_data.Write("notes.grb", "this is not a GRIB file\n");
    // A file with no GRIB message still gets a document and a window; it just has no messages and
    // draws no text.
    Start(text.string());
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_EQ(ActiveDoc()->Model().MessageCount(), 0);
    EXPECT_TRUE(ActiveView()->Texts().empty());

    // A missing file gives a null document and adds no child frame.
    EXPECT_EQ(m_app->OpenDocumentFile((m_data.Path() / "missing.grb").string()), nullptr);
    Settle();
    EXPECT_EQ(m_app->Main()->ChildFrames().size(), 1u) << "no window for a file that cannot be opened";
}

TEST_F(GribViewerTest, AMissingFileOnTheCommandLineLeavesTheProgramUsable) {
    // With a missing file the program still comes up, and the profile wiped in SetUp leaves the
    // recent list empty.
    Start((m_data.Path() / "missing.grb").string());
    EXPECT_TRUE(m_app->Main()->isVisible());
    EXPECT_TRUE(m_app->Main()->ChildFrames().empty());
    // With no document open the frame shows its own menu; the document menu appears once File New
    // makes a document below.
    EXPECT_EQ(m_app->Main()->MenuResource(), IDR_MAINFRAME) << "the frame's own menu";

    // The command is still handled, so RouteCommand reports true even though it opens nothing.
    EXPECT_TRUE(m_app->RouteCommand(ID_FILE_MRU_FILE1));
    EXPECT_TRUE(m_app->Main()->ChildFrames().empty()) << "an empty recent list opens nothing";
    // File New gives an empty document, with no messages, in a new child frame.
    ASSERT_TRUE(m_app->RouteCommand(ID_FILE_NEW));
    Settle();
    ASSERT_EQ(m_app->Main()->ChildFrames().size(), 1u);
    EXPECT_EQ(ActiveDoc()->Model().MessageCount(), 0);
    EXPECT_EQ(m_app->Main()->MenuResource(), IDR_GRIBTYPE);
}

TEST_F(GribViewerTest, RecentFilesReopenFromTheFileMenu) {
    const fs::path file = CopyFixture("wind.grb", m_data.Path());
    Start(file.string());
    // Closing the only document leaves its path in the recent list of the profile.
    ASSERT_TRUE(m_app->RouteCommand(ID_FILE_CLOSE));
    Settle();
    ASSERT_TRUE(m_app->Main()->ChildFrames().empty());

    // The update pass fills in the slot's state: its enabled flag and menu text.
    CmdUI ui(ID_FILE_MRU_FILE1);
    m_app->RouteUpdate(ui);
    EXPECT_TRUE(ui.Enabled());
    // The menu text shows only the file name after the slot's mnemonic, while the document reopens
    // under the full path.
    EXPECT_EQ(ui.Text().value_or(""), "&1 wind.grb");
    CmdUI second(ID_FILE_MRU_FILE1 + 1);
    m_app->RouteUpdate(second);
    EXPECT_FALSE(second.Enabled()) << "only one file so far";

    ASSERT_TRUE(m_app->RouteCommand(ID_FILE_MRU_FILE1));
    Settle();
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_EQ(ActiveDoc()->GetPathName(), file.string());
}

TEST_F(GribViewerTest, AnotherGridAsksOnceAndShowsOnlyTheParameterUntilAccepted) {
    // Two messages built in memory: the default layout with parameter 11, and the same layout with
    // parameter 12 and grid type 5.
    MessageLayout latLon;
    latLon.parameter = 11;
    MessageLayout polar = latLon;
    polar.parameter = 12;
    polar.gridType = 5;
    std::vector<std::uint8_t> octets = BuildMessage(latLon);
    const auto second = BuildMessage(polar);
    octets.insert(octets.end(), second.begin(), second.end());
    // Both messages go into one file, the lat/lon one first.
    const fs::path file = TempFile(octets, "polar.grb");

    struct Case {
        int answer;
        size_t texts;  // 4 for the lat/lon message, then 1 or 4 for the other grid
    };
    // Each answer gets a fresh program on the same file, and the question comes once per start.
    for (const Case c : {Case{IDCANCEL, 5}, Case{IDOK, 8}}) {
        SCOPED_TRACE(c.answer);
        // The scripted answer is what the recording UI returns to the next question box.
        m_ui.ScriptAnswers({c.answer});
        Start(file.string());
        const auto messages = m_ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  "Data does not appear to be in a lat/long grid. Click OK to continue; else CANCEL.");
        // Masking with 0xF keeps only the button set, so an icon flag added to the style does not
        // matter.
        EXPECT_EQ(messages[0].style & 0xF, static_cast<unsigned>(MB_OKCANCEL));
        ASSERT_NE(ActiveView(), nullptr);
        EXPECT_EQ(ActiveView()->Texts().size(), c.texts);
        // The app is torn down inside the loop, so the next Start begins without the earlier
        // windows.
        m_app.reset();
        Settle();
    }
}

TEST_F(GribViewerTest, SelectionLeavesOutAnotherGridWhileTheQuestionStaysOn) {
    MessageLayout polar;
    polar.gridType = 5;
    // A file with a single message, on the other grid.
    const fs::path file = TempFile(BuildMessage(polar), "polar-only.grb");
    // Cancel keeps the question in force, so that message stays out of the selection.
    m_ui.ScriptAnswers({IDCANCEL});
    Start(file.string());
    // The grid question is taken off the record before the selection starts.
    m_ui.TakeMessages();
    int offered = -1;
    WhenModal([&offered](QWidget* w) {
        offered = w->findChild<QComboBox*>("1000")->count();
        w->findChild<QAbstractButton*>("1")->click();  // OK without a choice
    });
    ASSERT_TRUE(m_app->RouteCommand(ID_VIEW_SELECT_DATA));
    // The drop-down offers nothing, since the only message is on the other grid.
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(ActiveView()->GetMode(), CGribView::kListing) << "nothing chosen";
}

// The "Select Grib" drop-down and the Print dialog open at least at their natural size: every
// text of them shows whole, and a whole listing line shows in the drop-down. The print dialog's
// file box holds a path under the home folder, which may scroll: here a long one with blanks.
TEST_F(GribViewerTest, SelectGribAndPrintDialogsShowTheirTextsWhole) {
    // The home folder lies under the temporary root; its name has blanks and 60 x characters, so
    // any path under it is long.
    const fs::path home = m_data.Root() / ("a home with blanks " + std::string(60, 'x'));
    fs::create_directories(home);
    // HOME is restored when homeEnv goes out of scope at the end of the test.
    ScopedEnv homeEnv("HOME", home.string());
    // The body runs once for each desktop font size, each time with a fresh program.
    AtEachDesktopFontSize([&](int) {
        Start(Fixture("wind.grb").string());
        for (int command : {ID_VIEW_SELECT_DATA, ID_FILE_PRINT}) {
            SCOPED_TRACE(command);
            // Starts as a fault, so a dialog that never opens still fails the check.
            std::vector<std::string> faults{"no dialog"};
            bool pathShown = false;
            WhenModal([&](QWidget* w) {
                faults = TextGeometryFaults(*w);
                const QString homePath = QString::fromStdString(home.string());
                for (const QLineEdit* e : w->findChildren<QLineEdit*>())
                    pathShown |= e->isVisibleTo(w) && e->text().startsWith(homePath);
                w->close();
            });
            ASSERT_TRUE(m_app->RouteCommand(command));
            std::string all;
            for (const auto& f : faults) all += f + "\n";
            EXPECT_TRUE(faults.empty()) << all;
            // Only the print dialog's file box starts under the home folder; the Select Grib
            // dialog must show no such path.
            EXPECT_EQ(pathShown, command == ID_FILE_PRINT) << "the file box under the home folder";
        }
    });
}

TEST_F(GribViewerTest, PrintingDrawsTheListingPageAfterPage) {
    // Sixty small messages make a listing longer than one sheet.
    std::vector<std::uint8_t> many;
    // Message i gets p1 = i, so the 60 messages differ in that field.
    for (int i = 0; i < 60; ++i) {
        MessageLayout layout;
        layout.p1 = i;
        const auto octets = BuildMessage(layout);
        many.insert(many.end(), octets.begin(), octets.end());
    }
    struct Case {
        fs::path file;
        bool onePage;
    };
    // The 12-message fixture fits one A4 page; 60 messages, 180 listing lines, must spill onto
    // more.
    const Case cases[] = {{Fixture("wind.grb"), true}, {TempFile(many, "many.grb"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        Start(c.file.string());
        const fs::path pdf = m_data.Path() / "listing.pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        // The listing goes straight to the printer object, with no dialog.
        ActiveView()->Print(printer);
        const std::string bytes = ReadFile(pdf);
        ASSERT_GT(bytes.size(), 1000u);
        EXPECT_EQ(bytes.substr(0, 4), "%PDF");
        // "/Count 1" followed by a line end or a blank means one page; the trailing character
        // keeps "/Count 12" and the like from matching.
        const bool onePage = bytes.find("/Count 1\n") != std::string::npos ||
                             bytes.find("/Count 1 ") != std::string::npos ||
                             bytes.find("/Count 1\r") != std::string::npos;
        EXPECT_EQ(onePage, c.onePage);
        // Without this check, a PDF lacking any page count would pass the many-page case.
        EXPECT_NE(bytes.find("/Count "), std::string::npos);
        // The program is torn down before the next case starts another.
        m_app.reset();
        Settle();
    }
}

TEST_F(GribViewerTest, ToolbarAndStatusBarFollowTheirCommands) {
    Start(Fixture("wind.grb").string());
    CMainFrame* main = m_app->Main();
    struct Case {
        int command;
        QWidget* bar;
    };
    // Both bars start shown, so the first toggle hides the bar and the second shows it again.
    for (const Case c : {Case{ID_VIEW_TOOLBAR, main->ToolBar()}, Case{ID_VIEW_STATUS_BAR, main->statusBar()}}) {
        SCOPED_TRACE(c.command);
        for (const bool shown : {false, true}) {
            ASSERT_TRUE(m_app->RouteCommand(c.command));
            EXPECT_EQ(!c.bar->isHidden(), shown);
            CmdUI ui(c.command);
            m_app->RouteUpdate(ui);
            // An update pass reports the command as checked exactly when its bar is shown.
            EXPECT_EQ(ui.Checked(), std::optional<bool>(shown));
        }
    }
    // Without handlers here the clipboard commands stay disabled.
    CmdUI cut(ID_EDIT_CUT);
    m_app->RouteUpdate(cut);
    EXPECT_FALSE(cut.Enabled());
}

TEST_F(GribViewerTest, PrintPreviewOpensOnTheView) {
    Start(Fixture("wind.grb").string());
    bool preview = false;
    WhenModal([&preview](QWidget* w) {
        // Matched by class name, since the preview dialog is created inside the program.
        preview = w->inherits("QPrintPreviewDialog");
        // Rejecting closes the preview, so the command can return.
        static_cast<QDialog*>(w)->reject();
    });
    ASSERT_TRUE(m_app->RouteCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(preview);
}

TEST_F(GribViewerTest, NewWindowShowsTheSameFileAndCloseEndsBoth) {
    Start(Fixture("wind.grb").string());
    CGribDoc* doc = ActiveDoc();
    // Opens a second child frame on the same document.
    ASSERT_TRUE(m_app->RouteCommand(ID_WINDOW_NEW));
    Settle();
    ASSERT_EQ(m_app->Main()->ChildFrames().size(), 2u);
    EXPECT_EQ(doc->Views().size(), 2u);
    // The new frame is active and shows the same document.
    EXPECT_EQ(ActiveDoc(), doc);

    ASSERT_NE(m_app->Main()->MDIGetActive(), nullptr);
    // Closing the document from one frame closes every frame on it and removes it from its
    // template.
    ASSERT_TRUE(m_app->RouteCommand(ID_FILE_CLOSE));
    Settle();
    EXPECT_TRUE(m_app->Main()->ChildFrames().empty());
    EXPECT_TRUE(m_app->Templates().front()->Documents().empty());
}

TEST_F(GribViewerTest, AboutShowsTheProgramTitle) {
    // No file: the About box needs no open document.
    Start("");
    QString title;
    QStringList labels;
    WhenModal([&](QWidget* w) {
        title = w->windowTitle();
        // All labels are collected, so the program title is found wherever it sits.
        for (auto* label : w->findChildren<QLabel*>()) labels << label->text();
        static_cast<QDialog*>(w)->accept();
    });
    ASSERT_TRUE(m_app->RouteCommand(ID_APP_ABOUT));
    EXPECT_EQ(title, "About Grib");
    EXPECT_TRUE(labels.contains("GRIB decoding 2.6"));
}

// The viewer keeps its grey dialogs with black text on a dark desktop: the rest of its palette
// is the style's light one, so that its edit fields, lists and listing keep a light ground under
// their black text.
TEST_F(GribViewerTest, ItsGreyDialogsAndListingStayReadableOnADarkDesktop) {
    // The dark palette stays in force for the whole test.
    ScopedDesktopPalette dark(ScopedDesktopPalette::kDark);
    Start(Fixture("wind.grb").string());
    CGribView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto joined = [](const std::vector<std::string>& faults) {
        std::string all;
        for (const auto& f : faults) all += f + "\n";
        return all;
    };
    // More than ten drawn marks show that the listing was drawn, so the contrast check has texts
    // to judge.
    EXPECT_GT(DrawnMarks(*m_app->Main(), {view}).size(), 10u) << "the listing's texts";
    // Comparing the joined list with an empty string prints every fault on failure.
    EXPECT_EQ(joined(ContrastFaults(*m_app->Main(), {view})), "");
    for (int command : {ID_VIEW_SELECT_DATA, ID_FILE_PRINT}) {
        SCOPED_TRACE(command);
        // As in the dialog size test, a dialog that never opens fails the check.
        std::vector<std::string> faults{"no dialog"};
        WhenModal([&faults](QWidget* w) {
            faults = ContrastFaults(*w);
            w->close();
        });
        ASSERT_TRUE(m_app->RouteCommand(command));
        EXPECT_EQ(joined(faults), "");
    }
}

}  // namespace
