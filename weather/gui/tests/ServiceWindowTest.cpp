/*
 * Tests drive the weather-file service window through a real App and MainFrame with one document
 * template whose tree view gets a recording transfer library, then check the catalogue tree, the
 * selection list built from the saved ZelorList.txt, drag and drop, row removal, the action combo
 * and its button, and closing. SetUp writes the sample catalogue into a temporary data folder
 * before any test calls Open, which builds the app and finds the document's frame. Static hooks on
 * VZeloDoc and VZeloMainFrame count close and download-finished events into fixture fields. Settle
 * flushes posted events so windows closed by an action are gone before a test checks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "App.h"
#include "Bzip2TestData.h"
#include "CatalogueTestSupport.h"
#include "DesktopLook.h"
#include "DocTemplate.h"
#include "MainFrame.h"
#include "Profile.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "VZeloDoc.h"
#include "VZeloMainFrame.h"
#include "VZeloViews.h"

namespace {

namespace fs = std::filesystem;

// Five rounds let events that post further events run too. Deferred deletes are sent explicitly
// because processEvents does not run deleteLater deletions.
void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program's frame around one template: the weather-file service window, with a recording
// transfer library.
class WindowApp : public App {
public:
    // The tree-view factory captures the library by reference, so the library must outlive the
    // app. In the fixture, m_library is declared before m_app and so is destroyed after it.
    explicit WindowApp(RecordingLibrary& library) {
        m_template = AddDocTemplate(std::make_unique<DocTemplate>(
            2041, "", [] { return std::make_unique<VZeloDoc>(); },
            [] { return new VZeloMainFrame; }, [&library] { return new VZeloTreeView(&library); }));
        // The main window gets a fixed first size and is shown, so layout and text-geometry checks
        // measure a visible window.
        m_pMainWnd = new MainFrame(1);
        m_pMainWnd->resize(1000, 700);
        m_pMainWnd->show();
    }
    // The app owns m_pMainWnd: it is made in the constructor and deleted here, after every
    // document is closed.
    ~WindowApp() override {
        CloseAllDocuments();
        delete m_pMainWnd;
    }
    DocTemplate* m_template;
};

class ServiceWindowTest : public ::testing::Test {
protected:
    TempDataFolder m_data;
    // Records every message-box text until TakeTexts hands them over and clears them.
    RecordingUi m_ui;
    RecordingLibrary m_library;
    // Null until Open. TearDown resets it before clearing the static hooks, so a close hook fired
    // while the app is destroyed still lands in this live fixture.
    std::unique_ptr<WindowApp> m_app;
    VZeloMainFrame* m_frame = nullptr;

    void SetUp() override {
        m_data.Write("zlx.ini", kSampleCatalogue);
        // Each test starts with a catalogue in place; a test that needs none removes it before
        // Open.
        VZeloDoc::s_closed = [this](Document*, int reopen) { m_closedReopen = reopen; };
        VZeloMainFrame::s_downloadFinished = [this] { ++m_downloadsFinished; };
    }
    void TearDown() override {
        m_app.reset();
        Settle();
        VZeloDoc::s_closed = nullptr;
        VZeloMainFrame::s_downloadFinished = nullptr;
    }
    void Open() {
        m_app = std::make_unique<WindowApp>(m_library);
        // An empty path makes a new document. The frame is reached through the document's first
        // view's parent frame.
        Document* doc = m_app->m_template->OpenDocumentFile({});
        ASSERT_NE(nullptr, doc);
        m_frame = dynamic_cast<VZeloMainFrame*>(doc->FirstView()->GetParentFrame());
        ASSERT_NE(nullptr, m_frame);
    }
    QTreeWidget* Tree() const { return m_frame->TreeView()->Tree(); }
    QTreeWidget* List() const { return m_frame->ListView()->List(); }
    QTreeWidgetItem* TreeItem(const char* text) const {
        // Returns the first exact match at any depth, or nullptr; Drop passes a missing item's
        // nullptr on to DragData.
        const auto found = Tree()->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // A product dropped from the tree, as the list takes it.
    bool Drop(const char* text) {
        // Follows the list's own drop path: the tree must give drag data, the list must accept it
        // as coming from this tree, and only then is the catalogue key handed to DropProduct. Any
        // refusal gives false, a repeated product included.
        std::unique_ptr<QMimeData> data(m_frame->TreeView()->DragData(TreeItem(text)));
        if (!data || !m_frame->ListView()->AcceptsDrop(data.get(), Tree())) return false;
        return m_frame->ListView()->DropProduct(data->data(kCatalogueKeyMime).toUInt());
    }
    // Row 0 is the top of the list, where the newest entry shows.
    QString Cell(int row, int column) const { return List()->topLevelItem(row)->text(column); }
    // Index 0 and 1 show "&Transfer...", 2 "&Show..." and 3 "&Register..." on the button, as
    // ActionsAndTheirButton checks.
    void Choose(int action) { m_frame->findChild<QComboBox*>("2214")->setCurrentIndex(action); }
    // Runs whichever action the combo holds.
    void Transfer() { m_frame->findChild<QPushButton*>("2215")->click(); }

    // Stays -1 until the close hook fires, so 0 shows the hook ran and was told 0.
    int m_closedReopen = -1;
    int m_downloadsFinished = 0;
};

TEST_F(ServiceWindowTest, OpensWithTheCatalogueAndTheSavedSelection) {
    // Each line is "ticked id", oldest first: 17 ticked, then 18 unticked. The list reverses this
    // order, so row 0 is 18 (Surface 12Z, unticked) and row 1 is 17 (Surface 00Z, ticked).
    m_data.Write("ZelorList.txt", "1 17\n0 18\n");
    Open();
    ASSERT_EQ(2, Tree()->topLevelItemCount());
    EXPECT_EQ("Weather Charts", Tree()->topLevelItem(0)->text(0));
    EXPECT_EQ("Surface analysis, 00 UTC", TreeItem("Surface 00Z")->toolTip(0));
    EXPECT_EQ("", TreeItem("North Atlantic")->toolTip(0));
    ASSERT_EQ(7, List()->columnCount());
    const char* headings[] = {"Download", "Product", "Type", "Price", "Size", "Compression", "Description"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(headings[c], List()->headerItem()->text(c));
        // Each column is at least as wide as its heading needs.
        EXPECT_GE(List()->columnWidth(c), List()->header()->sectionSizeHint(c)) << headings[c];
    }
    ASSERT_EQ(2, List()->topLevelItemCount());
    EXPECT_EQ("Surface 12Z", Cell(0, 1));  // the newest at the top
    EXPECT_EQ(Qt::Unchecked, List()->topLevelItem(0)->checkState(0));
    EXPECT_EQ("-", Cell(0, 5));  // raw size 0
    EXPECT_EQ("Surface 00Z", Cell(1, 1));
    EXPECT_EQ("$  1.50", Cell(1, 3));
    EXPECT_EQ("100Kb", Cell(1, 4));
    EXPECT_EQ(" 25%", Cell(1, 5));
    EXPECT_EQ(Qt::Checked, List()->topLevelItem(1)->checkState(0));
}

TEST_F(ServiceWindowTest, DragAndDropTakesProductsOnceAndOnlyFromItsTree) {
    Open();
    // These two tree entries give no drag data, so they cannot reach the list.
    EXPECT_EQ(nullptr, m_frame->TreeView()->DragData(TreeItem("North Atlantic")));
    EXPECT_EQ(nullptr, m_frame->TreeView()->DragData(TreeItem("Legend")));
    EXPECT_TRUE(Drop("GFS 1 degree"));
    EXPECT_FALSE(Drop("GFS 1 degree"));  // the same file twice: one row
    ASSERT_EQ(1, List()->topLevelItemCount());
    EXPECT_EQ(Qt::Checked, List()->topLevelItem(0)->checkState(0));
    EXPECT_EQ("GRIB Wind", Cell(0, 2));
    // A catalogue key from anywhere else is refused.
    std::unique_ptr<QMimeData> data(m_frame->TreeView()->DragData(TreeItem("Surface 00Z")));
    QTreeWidget stranger;
    // The list checks the drag's source widget: another tree, or no source at all, is refused even
    // with a valid catalogue key.
    EXPECT_FALSE(m_frame->ListView()->AcceptsDrop(data.get(), &stranger));
    EXPECT_FALSE(m_frame->ListView()->AcceptsDrop(data.get(), nullptr));
    QMimeData text;
    text.setText("17");
    // Plain text is refused even from this tree: only the catalogue-key format is taken.
    EXPECT_FALSE(m_frame->ListView()->AcceptsDrop(&text, Tree()));
}

TEST_F(ServiceWindowTest, RemovingTheTopRowRemovesTheNewestEntry) {
    Open();
    // The drops add ids 17, 18 and then GFS 1 degree, which is therefore the top row.
    for (const char* p : {"Surface 00Z", "Surface 12Z", "GFS 1 degree"}) ASSERT_TRUE(Drop(p));
    List()->setCurrentItem(List()->topLevelItem(0));
    m_frame->findChild<QToolButton*>("2216")->click();
    ASSERT_EQ(2, List()->topLevelItemCount());
    const auto& selection = m_frame->TreeView()->Catalogue().Selection();
    ASSERT_EQ(2u, selection.size());
    // Selection keeps drop order, oldest first, so after removing the newest only 17 and 18
    // remain.
    EXPECT_EQ("17", selection[0].row->id);
    EXPECT_EQ("18", selection[1].row->id);
}

// The list's columns once kept fixed widths that cut the products' types and sizes. Each column
// now fits its heading and its texts, and every text of the window shows whole at its first
// size: with the saved selection, after a drop and after a removal. At a large desktop font the
// window once kept its width and cut the last columns; it grows to show them.
TEST_F(ServiceWindowTest, EveryTextOfTheListShowsWholeAtTheFirstSize) {
    // The body runs once per desktop font size. The saved selection is rewritten each time because
    // closing the previous window stores its own selection.
    AtEachDesktopFontSize([&](int) {
        m_app.reset();  // a window open before keeps its selection as it closes
        m_data.Write("ZelorList.txt", "1 17\n0 18\n");
        Open();
        Settle();
        // All faults are joined into one string, so a failing check prints every cut text at once.
        const auto faults = [this] {
            std::string all;
            for (const auto& f : TextGeometryFaults(*m_frame)) all += f + "\n";
            return all;
        };
        EXPECT_EQ(faults(), "");
        ASSERT_TRUE(Drop("GFS 1 degree"));
        Settle();
        EXPECT_EQ(faults(), "");
        // After the drop the rows are GFS, 12Z and 00Z, so row 2 is the oldest entry.
        List()->setCurrentItem(List()->topLevelItem(2));
        m_frame->findChild<QToolButton*>("2216")->click();
        Settle();
        EXPECT_EQ(2, List()->topLevelItemCount());
        EXPECT_EQ(faults(), "");
    });
}

TEST_F(ServiceWindowTest, GetFilesWithNothingTickedFails) {
    Open();
    ASSERT_TRUE(Drop("Surface 00Z"));
    List()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    Transfer();
    EXPECT_EQ(std::vector<std::string>{"Download failed. Please try again"}, m_ui.TakeTexts());
    Settle();
    EXPECT_TRUE(m_frame->isVisible());
    // With nothing ticked the library is never called and the window stays open.
    EXPECT_TRUE(m_library.calls.empty());
}

TEST_F(ServiceWindowTest, GetFilesClosesTheWindowAndTellsTheChartView) {
    WriteProfileString("data files", "zelor", (m_data.Path() / "downloads").string());
    fs::create_directories(m_data.Path() / "downloads");
    Open();
    ASSERT_TRUE(Drop("Surface 00Z"));
    ASSERT_TRUE(Drop("GFS 1 degree"));
    // GFS 1 degree was dropped last, so it is row 0 and Surface 00Z is row 1.
    List()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);  // Surface 00Z
    Transfer();
    Settle();
    EXPECT_TRUE(m_ui.TakeTexts().empty());
    // Only the ticked file is scheduled, into the profile's download folder, with bz2 compression
    // and its price as text.
    EXPECT_EQ("ScheduleFile(/grib/spac/gfs.grb.bz2," + (m_data.Path() / "downloads").string() +
                  ",bz2,3.25)",
              m_library.calls[1]);
    EXPECT_EQ(1, m_downloadsFinished);
    EXPECT_TRUE(m_app->m_template->Documents().empty());
    EXPECT_EQ(0, m_closedReopen);
    // The check boxes went into the saved selection.
    EXPECT_EQ("0 17\n1 40\n", m_data.Read("ZelorList.txt"));
}

TEST_F(ServiceWindowTest, ActionsAndTheirButton) {
    Open();
    auto* button = m_frame->findChild<QPushButton*>("2215");
    const char* texts[] = {"&Transfer...", "&Transfer...", "&Show...", "&Register..."};
    // Going from 3 down makes every Choose move to an index different from the one before.
    for (int a = 3; a >= 0; --a) {
        Choose(a);
        EXPECT_EQ(texts[a], button->text()) << a;
    }
    Choose(2);
    Transfer();
    EXPECT_EQ(std::vector<std::string>{"ConnectionSettings"}, m_library.calls);
    Choose(1);
    // Zero deliveries make the file-list update fail and leave the window open. One delivery asks
    // for a reopen and closes the window.
    m_library.deliverCount = 0;
    WriteProfileString("data files", "zelorupdates", (m_data.Path() / "updates").string());
    Transfer();
    EXPECT_EQ(std::vector<std::string>{"Update File List failed. Please try again."}, m_ui.TakeTexts());
    m_library.deliverCount = 1;
    Transfer();
    EXPECT_EQ(std::vector<std::string>{"Reopen Zelor Corvane to complete update"}, m_ui.TakeTexts());
    Settle();
    EXPECT_TRUE(m_app->m_template->Documents().empty());
}

TEST_F(ServiceWindowTest, RegisterClosesTheWindow) {
    Open();
    Choose(3);
    Transfer();
    EXPECT_EQ(std::vector<std::string>{"Please update the file list before using service"},
              m_ui.TakeTexts());
    EXPECT_EQ("Register", m_library.calls.back());
    Settle();
    EXPECT_TRUE(m_app->m_template->Documents().empty());
}

TEST_F(ServiceWindowTest, OpeningUnpacksADownloadedCatalogue) {
    const std::string plain = "[Category.1]\nName=Fresh\n";
    // Only the compressed archive is written; Open must unpack it into the data folder's
    // catalogue.
    m_data.Write("updates/zlx.ini.bz2", CompressBzip2(plain));
    WriteProfileString("data files", "zelorupdates", (m_data.Path() / "updates").string());
    Open();
    ASSERT_EQ(1, Tree()->topLevelItemCount());
    EXPECT_EQ("Fresh", Tree()->topLevelItem(0)->text(0));
    EXPECT_EQ(plain, m_data.Read("zlx.ini"));
}

TEST_F(ServiceWindowTest, ClosingSavesTheSelectionAndRemembersTheUserClosedIt) {
    Open();
    ASSERT_TRUE(Drop("Surface 12Z"));
    m_frame->close();
    Settle();
    // Only the dropped product, id 18, remains, ticked.
    EXPECT_EQ("1 18\n", m_data.Read("ZelorList.txt"));
    EXPECT_EQ(0, m_closedReopen);
}

TEST_F(ServiceWindowTest, MissingCatalogueShowsAnEmptyWindow) {
    fs::remove(m_data.Path() / "zlx.ini");
    m_data.Write("ZelorList.txt", "1 17\n");
    Open();
    EXPECT_EQ(std::vector<std::string>{"ERROR: cannot read configuration file"}, m_ui.TakeTexts());
    EXPECT_EQ(0, Tree()->topLevelItemCount());
    EXPECT_EQ(0, List()->topLevelItemCount());
    m_frame->close();
    Settle();
    EXPECT_EQ("1 17\n", m_data.Read("ZelorList.txt"));  // not overwritten by an empty list
}

}  // namespace
