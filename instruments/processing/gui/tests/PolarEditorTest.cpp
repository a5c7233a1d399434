#include "PolarEditor.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QTableWidget>

#include "App.h"
#include "MainFrame.h"
#include "PolarPlot.h"
#include "PolarTable.h"
#include "TestSupport.h"

namespace {

class EditorApp : public App {
public:
    EditorApp() {
        m_table = AddDocTemplate(std::make_unique<DocTemplate>(
            112, "Table\nTable\n\n", [] { return std::make_unique<VSpreadDoc>(); }, [] { return new VSpreadFrm; },
            [] { return new VSpreadgrid; }));
        m_pMainWnd = new MainFrame(1);
        m_pMainWnd->resize(1000, 700);
        m_pMainWnd->show();
    }
    ~EditorApp() override {
        CloseAllDocuments();
        delete m_pMainWnd;
    }
    /// Opens a table window the way the table commands do.
    VSpreadDoc* Open(int kind, const std::string& path) {
        auto* doc = dynamic_cast<VSpreadDoc*>(m_table->CreateNewDocument());
        doc->m_kind = kind;
        doc->m_path = path;
        doc->LoadTable();
        ChildFrame* frame = m_table->CreateNewFrame(doc);
        if (frame == nullptr) return nullptr;
        doc->SetTitle("navigation polar");
        m_table->InitialUpdateFrame(frame, doc, true);
        return doc;
    }
    DocTemplate* m_table;
};

class PolarEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUi(&m_ui);
        VSpreadDoc::s_makeActive = [this](int kind, const std::string& path) {
            m_activated.emplace_back(kind, path);
            return true;
        };
    }
    void TearDown() override {
        VSpreadDoc::s_makeActive = nullptr;
        SetUi(nullptr);
    }
    TempDataFolder m_data;
    RecordingUi m_ui;
    std::vector<std::pair<int, std::string>> m_activated;
};

TEST_F(PolarEditorTest, SamplePolarOpensEditsAndSavesForTheTableLoader) {
    const std::string sample = std::string(VELTRANE_TEST_SOURCE_DIR) + "/resources/data/navpol.d";
    const std::string path = m_data.Write("navpol.d", ReadFile(sample)).string();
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

    QTableWidget* table = grid->Table();
    EXPECT_EQ(table->rowCount(), 8 + 2);
    EXPECT_EQ(table->columnCount(), 20 + 2);
    EXPECT_EQ(table->item(0, 2)->text(), "Vbe");
    EXPECT_EQ(table->item(1, 2)->text(), "%");
    EXPECT_EQ(table->item(2, 0)->text(), " 6.0");
    EXPECT_EQ(table->item(2, 4)->text(), " 5.87");

    // 105 in a speed cell is 105 per cent of it; the grid and the document follow.
    m_ui.ScriptNumbers({std::string("105")});
    EXPECT_TRUE(grid->Click(2, 4));
    EXPECT_EQ(m_ui.Prompts().back(), " 6.0 V52:  5.87");
    EXPECT_NEAR(doc->Sheet()->At(0, 2), 5.87f * 1.05f, 1e-5);
    EXPECT_EQ(table->item(2, 4)->text(), " 6.16");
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
    PolarSheet again(out, 8, 20, 2);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 20; ++c) EXPECT_NEAR(again.At(r, c), doc->Sheet()->At(r, c), 0.006) << r << "," << c;

    doc->ToggleSecondsPerMile();
    EXPECT_EQ(doc->GetTitle(), "navigation polar: seconds per Nm (targets as VMG)");
    EXPECT_EQ(table->item(2, 3)->text(), "  45");
    doc->ToggleSecondsPerMile();
    EXPECT_EQ(doc->GetTitle(), "navigation polar");
}

TEST_F(PolarEditorTest, AnUnreadableTableShowsAnEmptyEditor) {
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, (m_data.Path() / "missing.d").string());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Sheet(), nullptr);
    auto* grid = dynamic_cast<VSpreadgrid*>(doc->FirstView());
    EXPECT_EQ(grid->Table()->rowCount(), 0);
    EXPECT_FALSE(grid->Click(2, 2));
    EXPECT_FALSE(doc->Save());
}

}  // namespace
