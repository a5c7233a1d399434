#include "PolarEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "AtomicFile.h"
#include "CTchMenu.h"
#include "DesktopLook.h"
#include "EditorTestSupport.h"
#include "MainFrame.h"
#include "PolarDocument.h"
#include "PolarPlot.h"
#include "PolarTable.h"
#include "Profile.h"
#include "TestSupport.h"
#include "TextGeometry.h"

namespace {

class PolarEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUi(&m_ui);
        VSpreadDoc::s_makeActive = [this](int kind, const std::string& path) {
            m_activated.emplace_back(kind, path);
            return true;
        };
        VSpreadDoc::s_closed = [this](Document*, int reopen) { m_closed.push_back(reopen); };
    }
    void TearDown() override {
        VSpreadDoc::s_makeActive = nullptr;
        VSpreadDoc::s_closed = nullptr;
        SetUi(nullptr);
    }
    /// A copy of the sample navigation polar in the data folder.
    std::string SamplePolar() const {
        const std::string sample = std::string(VELTRANE_TEST_SOURCE_DIR) + "/resources/data/navpol.d";
        return m_data.Write("navpol.d", ReadFile(sample)).string();
    }
    /// The texts of the File menu's items that show, as the menu opens.
    static std::vector<std::string> FileItems(VSpreadFrm* frame) {
        frame->UpdateFileMenu();
        if (frame->FileMenu() == nullptr) return {};
        std::vector<std::string> texts;
        for (QAction* a : frame->FileMenu()->actions())
            if (a->isVisible()) texts.push_back(a->text().toStdString());
        return texts;
    }
    TempDataFolder m_data;
    RecordingUi m_ui;
    std::vector<std::pair<int, std::string>> m_activated;
    std::vector<int> m_closed;
};

TEST_F(PolarEditorTest, SamplePolarOpensEditsAndSavesForTheTableLoader) {
    const std::string path = SamplePolar();
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, path);
    ASSERT_NE(doc, nullptr);
    auto* grid = dynamic_cast<VSpreadgrid*>(doc->FirstView());
    ASSERT_NE(grid, nullptr);
    auto* frame = dynamic_cast<VSpreadFrm*>(grid->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->PlotPane(), nullptr);
    ASSERT_NE(frame->PlotPane()->Plot(), nullptr);
    EXPECT_EQ(frame->PlotPane()->Plot()->Chosen().size(), 8u);

    grid->resize(600, 400);
    ASSERT_GE(grid->Layout().GridColumns(), 5);
    EXPECT_EQ(grid->Layout().GridRows(), 8 + 2) << "every row shows";
    EXPECT_EQ(grid->Text(0, 2), "Vbe");
    EXPECT_EQ(grid->Text(1, 2), "%");
    EXPECT_EQ(grid->Text(1, 3), " ");
    EXPECT_EQ(grid->Text(2, 0), " 6.0");
    EXPECT_EQ(grid->Text(2, 1), "%");
    EXPECT_EQ(grid->Text(2, 4), " 5.87");
    EXPECT_EQ(grid->Text(0, 0), "") << "the top left corner is empty";

    // 105 in a speed cell is 105 per cent of it; the grid and the document follow.
    m_ui.ScriptNumbers({std::string("105")});
    EXPECT_TRUE(grid->Click(2, 4));
    EXPECT_EQ(m_ui.Prompts().back(), " 6.0 V52:  5.87");
    EXPECT_NEAR(doc->Sheet()->At(0, 2), 5.87f * 1.05f, 1e-5);
    EXPECT_EQ(grid->Text(2, 4), " 6.16");
    EXPECT_TRUE(doc->IsModified());
    m_ui.ScriptNumbers({std::nullopt});
    EXPECT_FALSE(grid->Click(2, 4));
    EXPECT_FALSE(grid->Click(1, 3)) << "no percentage for an angle column";

    // Saved under another name, answered Yes: the table loader reads the same numbers.
    const std::string out = (m_data.Path() / "edited.d").string();
    m_ui.ScriptAnswers({IDYES});
    EXPECT_TRUE(doc->Save(out));
    EXPECT_EQ(m_ui.TakeTexts().back(), "make this the navigation polar?");
    ASSERT_EQ(m_activated.size(), 1u);
    EXPECT_EQ(m_activated[0], std::make_pair(0, out));
    PolarTable loaded;
    ASSERT_EQ(loaded.Load(out), 1);
    // Numbers come back to their written precision: speeds to two decimals, angles to whole
    // degrees (the sample's half degrees among them).
    PolarSheet again(out, 8, 20, 2);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 20; ++c)
            EXPECT_NEAR(again.At(r, c), doc->Sheet()->At(r, c), c % 2 == 0 ? 0.006 : 0.5) << r << "," << c;

    doc->ToggleSecondsPerMile();
    EXPECT_EQ(doc->GetTitle(), "navigation polar navpol.d: seconds per Nm (targets as VMG)");
    EXPECT_EQ(grid->Text(2, 3), "  45");
    doc->ToggleSecondsPerMile();
    EXPECT_EQ(doc->GetTitle(), "navigation polar navpol.d");
}

// The sample tables at the window's first size: the grid shows its keys and the table's first
// column, every key, heading and value of the grid stands in its own column and row, clear of
// the next one, whole (no angle running into the next speed); the plot's wind speeds, heading and
// axis labels stand clear of each other and inside the pane.
TEST_F(PolarEditorTest, GridAndPlotShowEveryTextWhole) {
    const struct {
        int kind;
        const char* file;
    } tables[] = {{0, "navpol.d"}, {3, "adjwa.d"}, {4, "adjvt.d"}};
    AtEachDesktopFontSize([&](int) {
        for (const auto& t : tables) {
            SCOPED_TRACE(t.file);
            const std::string sample = std::string(VELTRANE_TEST_SOURCE_DIR) + "/resources/data/" + t.file;
            EditorApp app;
            VSpreadDoc* doc = app.Open(t.kind, m_data.Write(t.file, ReadFile(sample)).string());
            ASSERT_NE(doc, nullptr);
            auto* grid = dynamic_cast<VSpreadgrid*>(doc->FirstView());
            ASSERT_NE(grid, nullptr);
            auto* frame = dynamic_cast<VSpreadFrm*>(grid->GetParentFrame());
            ASSERT_NE(frame, nullptr);
            QApplication::processEvents();
            DrawnTexts cells{grid, {}};
            for (const auto& b : grid->TextBoxes()) cells.texts.push_back({b.text, b.ink, b.room});
            ASSERT_GT(cells.texts.size(), 10u);
            // Beside the keys the grid shows the table's first column: the window opens wider
            // where the grid needs it, the plot keeping its width.
            const std::string firstValue = grid->Text(2, 2);
            ASSERT_NE(firstValue, "");
            EXPECT_TRUE(std::any_of(cells.texts.begin(), cells.texts.end(),
                                    [&](const DrawnText& c) { return c.text == firstValue; }))
                << "the first row's first value, '" << firstValue << "'";
            VSpreadplt* plot = frame->PlotPane();
            DrawnTexts labels{plot, {}};
            for (const auto& b : plot->TextBoxes()) labels.texts.push_back({b.text, b.ink, plot->rect()});
            // The heading, a label for each of the sheet's wind speeds and the axes' labels.
            ASSERT_GT(labels.texts.size(), static_cast<std::size_t>(doc->Sheet()->Rows()) + 3);
            std::string all;
            for (const auto& f : TextGeometryFaults(*frame, {cells, labels})) all += f + "\n";
            EXPECT_EQ(all, "");
        }
    });
}

TEST_F(PolarEditorTest, GridDrawsItsLinesScrollsByPairsAndEditsTheCellClicked) {
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, SamplePolar());
    ASSERT_NE(doc, nullptr);
    auto* grid = dynamic_cast<VSpreadgrid*>(doc->FirstView());
    grid->resize(400, 300);
    const SpreadGridLayout& layout = grid->Layout();
    const int c = layout.C();

    const QImage image = grid->grab().toImage();
    EXPECT_EQ(image.pixelColor(layout.ColumnLeft(2), layout.RowTop(3) + 3), QColor(128, 128, 128)) << "a column line";
    EXPECT_EQ(image.pixelColor(layout.ColumnLeft(3) - 2, layout.RowTop(2)), QColor(128, 128, 128)) << "a row line";
    EXPECT_EQ(image.pixelColor(2, 2), grid->palette().color(QPalette::Button)) << "the heading band";
    bool inked = false;  // the first value's text
    for (int x = layout.ColumnLeft(2) + 1; x < layout.ColumnLeft(3) - 1; ++x)
        for (int y = layout.RowTop(2) + 1; y < layout.RowTop(3) - 1; ++y)
            inked = inked || image.pixelColor(x, y) != grid->palette().color(QPalette::Window);
    EXPECT_TRUE(inked);

    // One step right shows the next value and angle pair first.
    ASSERT_TRUE(grid->HorizontalBar()->isVisible());
    grid->HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(layout.FirstColumn(), 2);
    EXPECT_EQ(grid->HorizontalBar()->value(), 2);
    EXPECT_EQ(grid->Text(0, 2), doc->Sheet()->ColumnName(2));

    // A click on the first shown value edits sheet column 2.
    m_ui.ScriptNumbers({std::string("8.5")});
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(layout.ColumnLeft(2) + 3 * c, layout.RowTop(2) + 2));
    ASSERT_FALSE(m_ui.Prompts().empty());
    EXPECT_EQ(m_ui.Prompts().back(), " 6.0 V52:  5.87");
    EXPECT_FLOAT_EQ(doc->Sheet()->At(0, 2), 8.5f);
    // The top left corner is no cell: nothing is asked.
    const size_t asked = m_ui.Prompts().size();
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(m_ui.Prompts().size(), asked);
}

TEST_F(PolarEditorTest, AnUnreadableTableShowsAnEmptyEditor) {
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, (m_data.Path() / "missing.d").string());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Sheet(), nullptr);
    auto* grid = dynamic_cast<VSpreadgrid*>(doc->FirstView());
    EXPECT_EQ(grid->Layout().GridRows(), 3);
    EXPECT_EQ(grid->Text(2, 2), "");
    EXPECT_FALSE(grid->Click(2, 2));
    EXPECT_FALSE(doc->Save());
}

TEST_F(PolarEditorTest, FileMenuItemsByKind) {
    m_data.Write("adj.d", " a b c d\n 5 1 40 2 90\n 9 3 40 4 90\n");
    EditorApp app;
    VSpreadDoc* nav = app.Open(0, SamplePolar());
    VSpreadDoc* perf = app.Open(1, SamplePolar());
    VSpreadDoc* adjust = app.Open(3, (m_data.Path() / "adj.d").string());
    ASSERT_NE(adjust, nullptr);
    // No B&G Hercules: no transfer items.
    const std::vector<std::string> navItems = {"&save", "save file &as...", "&close", "copy to &perfpol",
                                               "save in MaxSea &format ...", "use sec&onds/Nm",
                                               "s&elect wind speeds ..."};
    EXPECT_EQ(FileItems(EditorApp::Frame(nav)), navItems);
    EXPECT_EQ(FileItems(EditorApp::Frame(perf))[3], "copy to &navpol");
    EXPECT_EQ(FileItems(EditorApp::Frame(adjust)).size(), 6u) << "an adjustment table has no copy item";

    QAction* seconds = MenuItem(EditorApp::Frame(nav)->FileMenu(), kCmdSecondsPerMile);
    ASSERT_NE(seconds, nullptr);
    EXPECT_FALSE(seconds->isChecked());
    ASSERT_TRUE(EditorApp::Frame(nav)->RunCommand(kCmdSecondsPerMile));
    EditorApp::Frame(nav)->UpdateFileMenu();
    EXPECT_TRUE(seconds->isChecked());
}

TEST_F(PolarEditorTest, SaveAsAsksForANameAndTitlesTheWindowWithIt) {
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, SamplePolar());
    ASSERT_NE(doc, nullptr);
    VSpreadFrm* frame = EditorApp::Frame(doc);
    EXPECT_EQ(doc->GetTitle(), "navigation polar navpol.d");
    doc->ToggleSecondsPerMile();

    // Cancelled: nothing written, nothing asked.
    WhenModal([](QWidget* w) { QMetaObject::invokeMethod(w, "reject"); });
    ASSERT_TRUE(frame->RunCommand(kCmdTableSaveAs));
    EXPECT_TRUE(m_ui.TakeTexts().empty());

    const std::string chosen = (m_data.Path() / "light.d").string();
    std::string folder;
    WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath().toStdString();
        EXPECT_EQ(dialog->defaultSuffix(), "d");
        ChooseFile(dialog, chosen);
    });
    m_ui.ScriptAnswers({IDYES});
    ASSERT_TRUE(frame->RunCommand(kCmdTableSaveAs));
    EXPECT_EQ(folder, m_data.Path().string()) << "the dialog starts at the sheet's file";
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"make this the navigation polar?"});
    ASSERT_EQ(m_activated.size(), 1u);
    EXPECT_EQ(m_activated[0], std::make_pair(0, chosen));
    EXPECT_EQ(ReadFile(chosen), doc->Sheet()->Text());
    EXPECT_EQ(doc->Sheet()->FileName(), chosen);
    EXPECT_EQ(doc->GetTitle(), "navigation polar light.d: seconds per Nm (targets as VMG)");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PolarEditorTest, ClosingAModifiedTableAsksToSaveIt) {
    const std::string path = SamplePolar();
    const std::string before = ReadFile(path);
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, path);
    ASSERT_NE(doc, nullptr);
    auto* grid = dynamic_cast<VSpreadgrid*>(doc->FirstView());
    m_ui.ScriptNumbers({std::string("7.5")});
    ASSERT_TRUE(grid->Click(2, 2));
    ASSERT_TRUE(doc->IsModified());

    // Cancel keeps the window.
    m_ui.ScriptAnswers({IDCANCEL});
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdTableClose));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Save changes to navigation polar navpol.d?"});
    EXPECT_TRUE(m_closed.empty());
    EXPECT_EQ(doc->FirstView()->GetDocument(), doc);

    // No closes it unsaved, as a window the user closed.
    m_ui.ScriptAnswers({IDNO});
    EditorApp::Frame(doc)->close();
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Save changes to navigation polar navpol.d?"});
    EXPECT_EQ(m_closed, std::vector<int>{0});
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(m_activated.empty());

    // Yes saves first (a file of its own: the loader is asked whether to take it).
    doc = app.Open(0, path);
    m_ui.ScriptNumbers({std::string("7.5")});
    ASSERT_TRUE(dynamic_cast<VSpreadgrid*>(doc->FirstView())->Click(2, 2));
    m_ui.ScriptAnswers({IDYES, IDYES});
    EditorApp::Frame(doc)->close();
    EXPECT_EQ(m_ui.TakeTexts(), (std::vector<std::string>{"Save changes to navigation polar navpol.d?",
                                                           "make this the navigation polar?"}));
    EXPECT_EQ(m_closed, (std::vector<int>{0, 0}));
    EXPECT_NE(ReadFile(path), before);
    EXPECT_EQ(PolarSheet(path, 8, 20, 2).At(0, 0), 7.5f);

    // The program closing asks too; Cancel keeps it open. A window still open when the program
    // closes comes back at the next start.
    doc = app.Open(0, path);
    m_ui.ScriptNumbers({std::string("8")});
    ASSERT_TRUE(dynamic_cast<VSpreadgrid*>(doc->FirstView())->Click(2, 2));
    m_ui.ScriptAnswers({IDCANCEL});
    app.m_pMainWnd->close();
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Save changes to navigation polar navpol.d?"});
    EXPECT_TRUE(app.m_pMainWnd->isVisible());
    EXPECT_EQ(m_closed.size(), 2u);
    m_ui.ScriptAnswers({IDNO});
    app.m_pMainWnd->close();
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Save changes to navigation polar navpol.d?"});
    EXPECT_EQ(m_closed, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(PolarSheet(path, 8, 20, 2).At(0, 0), 7.5f);
}

// Saving where the file cannot be written (a folder in its place) said nothing: the window read
// as saved. Save, save as and Yes on closing now tell the file and the system's reason; the sheet
// keeps its file name, title and changes, and closing leaves the window open.
TEST_F(PolarEditorTest, ASaveThatCannotWriteItsFileIsToldAndKeepsTheSheet) {
    const std::string path = SamplePolar();
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, path);
    ASSERT_NE(doc, nullptr);
    m_ui.ScriptNumbers({std::string("7.5")});
    ASSERT_TRUE(dynamic_cast<VSpreadgrid*>(doc->FirstView())->Click(2, 2));
    m_ui.TakeTexts();
    const std::string told = CannotWriteMessage(path, std::strerror(EISDIR));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);

    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdTableSave));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{told});
    EXPECT_TRUE(doc->IsModified());

    const std::string other = (m_data.Path() / "other.d").string();
    std::filesystem::create_directory(other);
    EXPECT_FALSE(doc->SaveAsFile(other));
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(other, std::strerror(EISDIR))});
    EXPECT_EQ(doc->Sheet()->FileName(), path) << "the sheet keeps its own file";
    EXPECT_EQ(doc->GetTitle(), "navigation polar navpol.d");

    m_ui.ScriptAnswers({IDYES});
    EditorApp::Frame(doc)->close();
    EXPECT_EQ(m_ui.TakeTexts(),
              (std::vector<std::string>{"Save changes to navigation polar navpol.d?", told}));
    EXPECT_TRUE(m_closed.empty()) << "the window stays";
    EXPECT_EQ(doc->FirstView()->GetDocument(), doc);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FLOAT_EQ(doc->Sheet()->At(0, 0), 7.5f);
    EXPECT_TRUE(m_activated.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // Once the folder is gone the same close saves and closes.
    std::filesystem::remove(path);
    m_ui.ScriptAnswers({IDYES});
    EditorApp::Frame(doc)->close();
    EXPECT_EQ(m_ui.TakeTexts().front(), "Save changes to navigation polar navpol.d?");
    EXPECT_EQ(m_closed, std::vector<int>{0});
    EXPECT_EQ(PolarSheet(path, 8, 20, 2).At(0, 0), 7.5f);
}

TEST_F(PolarEditorTest, MaxSeaExportThroughItsDialogByteForByte) {
    constexpr const char* kSmall =
        " Vb Ab V90 A90 Vr Ar V180 A180\n"
        "  6 5.0 40 6.0 90 5.5 150 4.0 180\n"
        " 10 6.0 40 7.0 90 6.5 150 5.0 180\n";
    const std::string path = m_data.Write("small.d", kSmall).string();
    const auto exports = m_data.Path() / "exports";
    std::filesystem::create_directories(exports);
    WriteProfileString("data files", "maxseadir", exports.string());
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, path);
    ASSERT_NE(doc, nullptr);

    std::string folder;
    WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath().toStdString();
        ChooseFile(dialog, (exports / "boat.pol").string());
    });
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdMaxSeaExport));
    EXPECT_EQ(folder, exports.string());
    EXPECT_TRUE(m_ui.TakeTexts().empty());

    // The speeds are the fitted polar's, as the table loader reads the file: "TWA" and the wind
    // speeds, then every second degree from 20 to 180, tab-separated, two decimals.
    PolarTable table;
    ASSERT_EQ(table.Load(path), 1);
    std::ostringstream expected;
    expected << "TWA\t6\t10\n" << std::fixed << std::setprecision(2);
    for (int a = 20; a <= 180; a += 2) {
        expected << std::setw(3) << a;
        for (float w : {6.0f, 10.0f}) expected << '\t' << table.ValueAt(static_cast<float>(a), w);
        expected << '\n';
    }
    const std::string written = ReadFile(exports / "boat.pol");
    EXPECT_EQ(written, expected.str());
    // The knots come out as the file gives them.
    EXPECT_NE(written.find("\n 40\t5.00\t6.00\n"), std::string::npos);
    EXPECT_NE(written.find("\n180\t4.00\t5.00\n"), std::string::npos);
    EXPECT_EQ(MaxSeaFolder(), exports.string());
}

TEST_F(PolarEditorTest, SelectWindSpeedsPlotsThePickedRows) {
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, SamplePolar());
    ASSERT_NE(doc, nullptr);
    VSpreadFrm* frame = EditorApp::Frame(doc);
    std::vector<std::string> labels;
    WhenModal([&](QWidget* w) {
        auto* menu = dynamic_cast<CTchMenu*>(w);
        ASSERT_NE(menu, nullptr);
        for (const auto& item : menu->Items()) labels.push_back(item.label);
        menu->ClickRow(5);
        menu->ClickRow(2);
        menu->accept();
    });
    ASSERT_TRUE(frame->RunCommand(kCmdSelectWindSpeeds));
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0], doc->Sheet()->KeyText(0));
    EXPECT_EQ(frame->PlotPane()->Plot()->Chosen(), (std::vector<int>{5, 2}));

    // Nothing picked, or cancelled: the choice stays.
    WhenModal([](QWidget* w) { dynamic_cast<CTchMenu*>(w)->accept(); });
    frame->RunCommand(kCmdSelectWindSpeeds);
    WhenModal([](QWidget* w) {
        dynamic_cast<CTchMenu*>(w)->ClickRow(0);
        dynamic_cast<CTchMenu*>(w)->reject();
    });
    frame->RunCommand(kCmdSelectWindSpeeds);
    EXPECT_EQ(frame->PlotPane()->Plot()->Chosen(), (std::vector<int>{5, 2}));
}

}  // namespace
