// The grid mesh editor in the running program over the sample chart off Hanko: "&make Grid..."
// with its bar, nodes dropped and deleted with the view's mouse and keys, the "Actions..." pop-up
// with its node files, grid save and group, and the bar's arrows, preview and resolution boxes,
// whole at the window's first size.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChartViewProgram.h"
#include "DesktopLook.h"
#include "FileChooserProbe.h"
#include "GribGrid.h"
#include "MeshDialogs.h"
#include "MeshFiles.h"
#include "MouseModes.h"
#include "TextGeometry.h"
#include "VEditMeshMgr.h"
#include "VNavFrm.h"

namespace {

constexpr int kMakeGrid = 34004;

int PureRedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == 0xff0000) ++n;
    return n;
}

}  // namespace

class ChartViewMesh : public ChartViewProgram {
protected:
    void SetUp() override {
        ChartViewProgram::SetUp();
        if (HasFatalFailure()) return;
        TakeTheView();
    }
    /// The started program's navigation window, its mesh editor's dialogs answered as scripted.
    void TakeTheView() {
        frame = dynamic_cast<VNavFrm*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        MeshDialogs dialogs;
        dialogs.newMesh = [this] { return gridType; };
        dialogs.editNode = [](float*, float*, bool*) { return false; };
        dialogs.groupChange = [](float*, float*, bool*) { return false; };
        dialogs.saveOptions = [](MeshSaveOptions& o) {
            o.date = "240615", o.time = "1200", o.choice = o.fileExists ? 1 : -1;
            return true;
        };
        dialogs.chooseGridFile = [this] { return std::optional<std::string>((data.Path() / "mesh.cgf").string()); };
        view->m_meshDialogs = dialogs;
        view->m_chooseNodeFile = [this](bool save) {
            chooserSaves.push_back(save);
            return std::optional<std::string>((data.Path() / "mesh.nod").string());
        };
    }
    template <typename W>
    W* Bar(int id) {
        return frame->MeshBar()->findChild<W*>(QString::number(id));
    }
    /// "&make Grid..." on a clock that stands still: a click drops one node however slow the
    /// machine, and every move of an outline adds a point.
    void MakeGrid() {
        view->OnCmdMsg(kMakeGrid, nullptr);
        if (view->MeshEditor() != nullptr) view->MeshEditor()->m_clock = [this] { return now; };
    }
    bool BarShown() { return !frame->MeshBar()->parentWidget()->isHidden(); }
    bool Ticked() {
        CmdUI ui(kMakeGrid);
        view->OnCmdMsg(kMakeGrid, &ui);
        return ui.Checked().value_or(false);
    }
    void Click(QPoint p) {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, p);
    }
    /// Three nodes in a wide triangle across the view.
    void DropTriangle() {
        for (QPoint p : Corners()) Click(p);
    }
    std::vector<QPoint> Corners() const {
        const int w = view->width(), h = view->height();
        return {{w / 4, h / 4}, {3 * w / 4, h / 3}, {w / 2, 3 * h / 4}};
    }
    /// The "Actions..." pop-up's texts, and the action of text triggered when it is given.
    std::vector<std::string> Actions(const std::string& trigger = {}) {
        std::vector<std::string> texts;
        view->m_popupHook = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
                if (!trigger.empty() && a->text().toStdString() == trigger) a->trigger();
            }
        };
        Bar<QPushButton>(VNavFrm::kMeshActions)->click();
        QApplication::processEvents();
        view->m_popupHook = nullptr;
        return texts;
    }

    VNavFrm* frame = nullptr;
    int gridType = 0;
    int64_t now = 1000;
    std::vector<bool> chooserSaves;
};

TEST_F(ChartViewMesh, MakeGridStartsTheEditorWithItsBarAndEndsIt) {
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Ticked());
    CmdUI group(34008);
    view->OnCmdMsg(34008, &group);
    EXPECT_FALSE(group.Enabled()) << "no actions without an editor";
    const QImage chart = view->BackBuffer().copy();

    gridType = 1;  // a current mesh
    MakeGrid();
    ASSERT_NE(view->MeshEditor(), nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeMesh));
    EXPECT_TRUE(Ticked());
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(view->Hold().Command(), kMakeGrid) << "the display is held while the mesh is edited";
    EXPECT_EQ(view->MeshEditor()->GridType(), 1);
    EXPECT_EQ(Bar<QLineEdit>(VNavFrm::kMeshSpeed)->text(), "1.0");
    EXPECT_EQ(Bar<QLineEdit>(VNavFrm::kMeshDirection)->text(), "0");
    EXPECT_EQ(Bar<QLineEdit>(VNavFrm::kMeshResolution)->text(), " 1.0");
    EXPECT_TRUE(Bar<QCheckBox>(VNavFrm::kMeshArrows)->isChecked());

    // Clicks drop nodes with the bar's values where they are; the view draws the mesh's red
    // marks and edges, and draws them again on a full redraw.
    Bar<QLineEdit>(VNavFrm::kMeshSpeed)->setText("2.5");
    Bar<QLineEdit>(VNavFrm::kMeshDirection)->setText("90");
    DropTriangle();
    const auto& nodes = view->MeshEditor()->Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_FLOAT_EQ(nodes[0].speed, 2.5f);
    EXPECT_FLOAT_EQ(nodes[0].direction, 90.0f);
    EXPECT_EQ(nodes[2].pos, Under(Corners()[2]));
    EXPECT_NE(view->MeshEditor()->Triangulation(), nullptr);
    const int red = PureRedPixels(view->BackBuffer());
    EXPECT_GT(red, PureRedPixels(chart) + 100);
    const int fullDraws = view->FullDraws();
    view->OnCmdMsg(32802, nullptr);  // "&North up" off and on: full redraws that end the mode
    view->OnCmdMsg(32802, nullptr);
    QApplication::processEvents();
    EXPECT_GT(view->FullDraws(), fullDraws);
    EXPECT_GT(PureRedPixels(view->BackBuffer()), PureRedPixels(chart) + 100) << "the mesh over the new picture";
    EXPECT_FALSE(view->Modes().Is(kModeMesh));
    // "&make Grid..." then takes the same mesh up again; nothing is asked.
    gridType = 0;
    view->OnCmdMsg(kMakeGrid, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeMesh));
    EXPECT_EQ(view->MeshEditor()->Nodes().size(), 3u);
    EXPECT_EQ(view->MeshEditor()->GridType(), 1);
    EXPECT_EQ(Bar<QLineEdit>(VNavFrm::kMeshSpeed)->text(), "2.5");

    // The cursor over a node picks it; the Delete key removes it.
    QTest::mouseMove(view, Projected(view->MeshEditor()->Nodes()[1].pos));
    EXPECT_EQ(view->MeshEditor()->Selected(), 1);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(view->MeshEditor()->Nodes().size(), 2u);
    EXPECT_EQ(view->MeshEditor()->Nodes()[1].pos, nodes[1].pos);
    EXPECT_EQ(view->MeshEditor()->Selected(), -1);

    // Off again: no editor, no mode, the bar hidden, the hold gone and the chart without mesh.
    view->OnCmdMsg(kMakeGrid, nullptr);
    EXPECT_EQ(view->MeshEditor(), nullptr);
    EXPECT_FALSE(view->Modes().Is(kModeMesh));
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(BarShown());
    EXPECT_NE(view->Hold().Command(), kMakeGrid);
    EXPECT_EQ(PureRedPixels(view->BackBuffer()), PureRedPixels(chart));
    // Clicks now drop nothing, and a new editor starts empty.
    Click(Corners()[0]);
    MakeGrid();
    ASSERT_NE(view->MeshEditor(), nullptr);
    EXPECT_TRUE(view->MeshEditor()->Nodes().empty());
}

// The mesh bar once shared one row with the GRIB bar and came out in slivers. At the navigation
// window's first size, with the GRIB bar shown too, every text of the mesh bar shows whole, its
// boxes with their values, at the fallback font and at larger desktop fonts (where the window is
// too narrow for it the bar goes on in a further row, each box beside its name).
TEST_F(ChartViewMesh, TheBarShowsWholeAtTheWindowsFirstSize) {
    AtEachDesktopFontSize([&](int) {
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        ASSERT_NO_FATAL_FAILURE(TakeTheView());
        if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);
        gridType = 1;
        MakeGrid();
        Settle();
        ASSERT_TRUE(BarShown());
        ASSERT_FALSE(frame->GribBar()->parentWidget()->isHidden());
        EXPECT_EQ(Bar<QLineEdit>(VNavFrm::kMeshResolution)->text(), " 1.0");
        std::string faults;
        for (const auto& f : TextGeometryFaults(*frame)) faults += f + "\n";
        EXPECT_EQ(faults, "");
        const std::pair<QString, int> named[] = {{"Speed", VNavFrm::kMeshSpeed},
                                                 {"Dirn", VNavFrm::kMeshDirection},
                                                 {"Grid Res (\u00B0)", VNavFrm::kMeshResolution}};
        QWidget* bar = frame->MeshBar();
        for (const auto& [name, id] : named) {
            const QLabel* label = nullptr;
            for (const QLabel* l : bar->findChildren<QLabel*>())
                if (l->text() == name) label = l;
            ASSERT_NE(label, nullptr) << name.toStdString();
            const QRect l(label->mapTo(bar, QPoint(0, 0)), label->size());
            const QLineEdit* edit = Bar<QLineEdit>(id);
            const QRect box(edit->mapTo(bar, QPoint(0, 0)), edit->size());
            EXPECT_TRUE(l.right() < box.left() && l.center().y() > box.top() &&
                        l.center().y() < box.bottom())
                << name.toStdString() << " beside its box";
        }
    });
}

TEST_F(ChartViewMesh, ActionsSaveAndLoadNodesSaveTheGridAndStartAGroup) {
    MakeGrid();
    ASSERT_NE(view->MeshEditor(), nullptr);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Load Nodes", "Save Nodes", "Save to Grid", "Group", "-", "CANCEL"}));
    DropTriangle();
    const std::vector<MeshNode> dropped = view->MeshEditor()->Nodes();
    ASSERT_EQ(dropped.size(), 3u);

    // "Save Nodes" writes the node file chosen in the save dialog.
    Actions("Save Nodes");
    EXPECT_EQ(chooserSaves, std::vector<bool>{true});
    const NodeFileContents saved = ParseNodeFile(data.Read("mesh.nod"));
    ASSERT_EQ(saved.status, NodeFileContents::kRead);
    EXPECT_EQ(saved.gridType, std::optional<int32_t>(0));
    ASSERT_EQ(saved.nodes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(saved.nodes[i].pos, dropped[i].pos) << i;

    // "Save to Grid": one wind record at the options' time, as large as the preview grid.
    Actions("Save to Grid");
    EXPECT_TRUE(ui.TakeTexts().empty());
    GribGrid grid;
    ASSERT_EQ(grid.Load((data.Path() / "mesh.cgf").string()), 1);
    ASSERT_EQ(grid.RecordCount(), 1);
    EXPECT_EQ(grid.Record(0).validTime, *GridTimeFromText("240615", "1200"));
    EXPECT_EQ(CgfFileKind(data.Path() / "mesh.cgf"), std::optional<uint8_t>(kCgfKindWind));
    Actions("Save to Grid");  // the file exists now: appended
    GribGrid two;
    ASSERT_EQ(two.Load((data.Path() / "mesh.cgf").string()), 1);
    EXPECT_EQ(two.RecordCount(), 2);

    // A new mesh loads the file: the same nodes, drawn.
    view->OnCmdMsg(kMakeGrid, nullptr);
    MakeGrid();
    ASSERT_TRUE(view->MeshEditor()->Nodes().empty());
    const int before = PureRedPixels(view->BackBuffer());
    Actions("Load Nodes");
    EXPECT_EQ(chooserSaves, (std::vector<bool>{true, false}));
    ASSERT_EQ(view->MeshEditor()->Nodes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(view->MeshEditor()->Nodes()[i].pos, dropped[i].pos) << i;
    EXPECT_GT(PureRedPixels(view->BackBuffer()), before + 100);

    // "Group": the next press starts an outline; the one drawn round the first node groups it.
    Actions("Group");
    EXPECT_EQ(view->MeshEditor()->GetMode(), VEditMeshMgr::kAwaitOutline);
    const QPoint c = Corners()[0];
    const QPoint box[] = {c + QPoint(-20, -20), c + QPoint(20, -20), c + QPoint(20, 20), c + QPoint(-20, 20)};
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, box[0]);
    EXPECT_EQ(view->MeshEditor()->GetMode(), VEditMeshMgr::kOutline);
    now += 1000;
    for (QPoint p : {box[1], box[2], box[3]}) QTest::mouseMove(view, p);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, box[3]);
    EXPECT_EQ(view->MeshEditor()->GetMode(), VEditMeshMgr::kIdle);
    EXPECT_TRUE(view->MeshEditor()->GroupActive());
    EXPECT_EQ(view->MeshEditor()->Group(), std::vector<int>{0});
}

// The node and grid file choosers once opened in the program's folder; a navigator's files are in
// the data folder.
TEST_F(ChartViewMesh, NodeAndGridFileChoosersStartedInTheProgramsFolder) {
    MakeGrid();
    ASSERT_NE(view->MeshEditor(), nullptr);
    DropTriangle();
    view->m_chooseNodeFile = nullptr;
    const std::string dataFolder =
        QDir(QString::fromStdString(data.Path().string())).absolutePath().toStdString();
    EXPECT_EQ(FolderOfFileChooser([&] { Actions("Load Nodes"); }), dataFolder) << "Load Nodes";
    EXPECT_EQ(FolderOfFileChooser([&] { Actions("Save Nodes"); }), dataFolder) << "Save Nodes";
    EXPECT_EQ(FolderOfFileChooser([&] { MakeMeshDialogs(view).chooseGridFile(); }), dataFolder)
        << "Save to Grid";
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST_F(ChartViewMesh, TheBarsBoxesSetArrowsPreviewAndResolution) {
    MakeGrid();
    ASSERT_NE(view->MeshEditor(), nullptr);
    DropTriangle();
    EXPECT_EQ(view->MeshEditor()->PreviewGrid(), nullptr);

    // "Grid Res": every change is read as typed; nothing that reads as above 0 gives 1 degree.
    struct Case {
        const char* text;
        float resolution;
    } cases[] = {{"0.1", 0.1f}, {"", 1.0f}, {"0", 1.0f}, {"x", 1.0f}, {"-2", 1.0f}, {"0.002", 0.002f}};
    for (const auto& c : cases) {
        Bar<QLineEdit>(VNavFrm::kMeshResolution)->setText(c.text);
        EXPECT_FLOAT_EQ(view->MeshEditor()->Resolution(), c.resolution) << c.text;
    }

    // "Preview" draws the grid's arrows at once, at that resolution; a new resolution with the
    // preview on makes a new grid.
    const QImage meshOnly = view->BackBuffer().copy();
    Bar<QCheckBox>(VNavFrm::kMeshPreview)->click();
    ASSERT_NE(view->MeshEditor()->PreviewGrid(), nullptr);
    EXPECT_FLOAT_EQ(view->MeshEditor()->PreviewGrid()->Grid().Resolution(), 0.002f);
    EXPECT_GT(view->MeshEditor()->PreviewGrid()->Grid().Rows(), 3);
    EXPECT_GT(DifferentPixels(meshOnly, view->BackBuffer()), 50) << "the preview's arrows";
    Bar<QLineEdit>(VNavFrm::kMeshResolution)->setText("0.005");
    ASSERT_NE(view->MeshEditor()->PreviewGrid(), nullptr);
    EXPECT_FLOAT_EQ(view->MeshEditor()->PreviewGrid()->Grid().Resolution(), 0.005f);

    // "Arrows" off takes the node arrows away; the preview off takes its grid's arrows away.
    const QImage withArrows = view->BackBuffer().copy();
    Bar<QCheckBox>(VNavFrm::kMeshArrows)->click();
    EXPECT_GT(DifferentPixels(withArrows, view->BackBuffer()), 0) << "the node arrows gone";
    Bar<QCheckBox>(VNavFrm::kMeshPreview)->click();
    const QImage plain = view->BackBuffer().copy();
    Bar<QCheckBox>(VNavFrm::kMeshArrows)->click();
    EXPECT_GT(DifferentPixels(plain, view->BackBuffer()), 0) << "the node arrows back";
}

// "Save to Grid" with no node once did nothing without a word, and a mesh on one line saved a
// grid of 0 kn from 000.
TEST_F(ChartViewMesh, AMeshThatMakesNoGridSaysSoFromPreviewAndSaveToGrid) {
    const std::string noGrid = "No grid can be made from this mesh: it needs three nodes that are not on one line.";
    MakeGrid();
    ASSERT_NE(view->MeshEditor(), nullptr);
    App::Get()->m_pMainWnd->MDIActivate(frame);  // as a press on its bar's button does
    Actions("Save to Grid");
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{noGrid}) << "no node";
    Click(Corners()[0]);
    Click(Corners()[1]);
    Bar<QCheckBox>(VNavFrm::kMeshPreview)->click();
    QApplication::processEvents();
    const auto messages = ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << "two nodes, the preview turned on";
    EXPECT_EQ(messages[0].text, noGrid);
    EXPECT_TRUE(messages[0].posted) << "said without waiting inside the drawing";
    EXPECT_EQ(view->MeshEditor()->PreviewGrid(), nullptr);
    Actions("Save to Grid");
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{noGrid}) << "two nodes";
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "mesh.cgf"));
    // A third node makes the preview at once, and a grid to save.
    Click(Corners()[2]);
    EXPECT_NE(view->MeshEditor()->PreviewGrid(), nullptr);
    Actions("Save to Grid");
    EXPECT_TRUE(ui.TakeTexts().empty());
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "mesh.cgf"));
}

// The bar's boxes where a navigator types a decimal number, typed as on a desktop that writes a
// decimal comma: read as meant, or refused (with the bar's message for a node's value) and
// nothing changed; a resolution that reads no number is the grid's 1 degree, as ever.
TEST_F(ChartViewMesh, TheBarsBoxesReadADecimalCommaAsMeant) {
    MakeGrid();
    ASSERT_NE(view->MeshEditor(), nullptr);
    const auto& nodes = view->MeshEditor()->Nodes();
    int clicks = 0;
    // Typed into a box; a node's value is then dropped with a click of its own.
    auto type = [&](int box, const char* text) {
        QLineEdit* edit = Bar<QLineEdit>(box);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (box == VNavFrm::kMeshResolution) return;
        ++clicks;
        Click(QPoint(view->width() * clicks / 8, view->height() / 2));
    };
    auto lastNode = [&](float MeshNode::*field) {
        return nodes.empty() ? -1.0 : double(nodes.back().*field);
    };
    struct Box {
        const char* name;
        int box;
        const char* typed;
        double want;
        const char* refused;
        std::vector<std::string> refusal;
        std::function<double()> value;
        std::optional<double> refusedGives;  // none: the value stays as it was
    };
    const Box kBoxes[] = {
        {"speed", VNavFrm::kMeshSpeed, "2,5", 2.5, "1,000.5", {"Speed should not be less than 0"},
         [&] { return lastNode(&MeshNode::speed); }, std::nullopt},
        {"direction", VNavFrm::kMeshDirection, "7,5", 7.5, "1,000.5",
         {"Direction should be between 0\xC2\xB0 and 360\xC2\xB0"},
         [&] { return lastNode(&MeshNode::direction); }, std::nullopt},
        {"resolution", VNavFrm::kMeshResolution, "0,5", 0.5, ",,", {},
         [&] { return double(view->MeshEditor()->Resolution()); }, 1.0},
    };
    for (const Box& b : kBoxes) {
        type(b.box, b.typed);
        EXPECT_NEAR(b.value(), b.want, 1e-5) << b.name << ": " << b.typed;
        EXPECT_TRUE(ui.TakeTexts().empty()) << b.name;
        const double before = b.value();
        const std::size_t count = nodes.size();
        type(b.box, b.refused);
        EXPECT_EQ(b.value(), b.refusedGives.value_or(before)) << b.name << ": " << b.refused;
        EXPECT_EQ(nodes.size(), count) << b.name << ": no node dropped";
        EXPECT_EQ(ui.TakeTexts(), b.refusal) << b.name << ": " << b.refused;
        // The box mended for the next.
        Bar<QLineEdit>(b.box)->setText(b.box == VNavFrm::kMeshResolution ? " 1.0" : "1");
    }
}
