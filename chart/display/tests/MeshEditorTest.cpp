// The grid mesh editor over a plain chart of 59 to 61 N, 21 to 24 E: nodes dropped, picked,
// dragged and grouped with the mouse, the node and group dialogs, node files and the grid saved.
#include <gtest/gtest.h>

#include <QImage>
#include <QLine>
#include <QPainter>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ChartPlotTestSupport.h"
#include "GribGrid.h"
#include "GribViewSettings.h"
#include "Profile.h"
#include "TestSupport.h"
#include "VEditMeshMgr.h"
#include "VectorFiles.h"

namespace {

struct FakeBar : MeshBar {
    std::string speed = "10", direction = "45", resolution;
    bool arrows = false;
    std::string SpeedText() const override { return speed; }
    std::string DirectionText() const override { return direction; }
    void SetSpeedText(const std::string& t) override { speed = t; }
    void SetDirectionText(const std::string& t) override { direction = t; }
    void SetArrows(bool on) override { arrows = on; }
    void SetResolutionText(const std::string& t) override { resolution = t; }
};

class MeshEditorTest : public ChartPlotFixture {
protected:
    void SetUp() override {
        ChartPlotFixture::SetUp();
        plot = std::make_unique<ChartPlot>();
        plot->SetViewEnds(position(61 * kDeg, 24 * kDeg), position(59 * kDeg, 21 * kDeg), ViewFixedArea);
        plot->FitToClient(client);
        plot->SetClientRect(client);
        picture = QImage(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::white);
        painter = std::make_unique<QPainter>(&picture);
        dialogs.newMesh = [this] { return gridType; };
        dialogs.editNode = [this](float* s, float* d, bool* del) {
            ++nodeDialogs;
            *s = nodeAnswer.speed, *d = nodeAnswer.direction, *del = nodeAnswer.remove;
            return nodeAnswer.ok;
        };
        dialogs.groupChange = [this](float* s, float* r, bool* del) {
            ++groupDialogs;
            *s = groupAnswer.scale, *r = groupAnswer.rotate, *del = groupAnswer.remove;
            return groupAnswer.ok;
        };
        dialogs.chooseGridFile = [this] { return gridFile; };
        dialogs.saveOptions = [this](MeshSaveOptions& o) {
            if (saveAnswers.empty()) return false;
            const bool exists = o.fileExists;
            o = saveAnswers.front();
            o.fileExists = exists;
            seenExists.push_back(exists);
            saveAnswers.erase(saveAnswers.begin());
            return true;
        };
        editor = std::make_unique<VEditMeshMgr>(plot.get(), dialogs);
        editor->m_clock = [this] { return now; };
        editor->StartMesh(&bar);
        bar.direction = "45";
        editor->Draw(*painter);
    }
    void TearDown() override {
        editor.reset();
        painter.reset();
        ChartPlotFixture::TearDown();
    }
    void Down(QPoint p) { editor->OnLButtonDown(*painter, p); }
    void Move(QPoint p, int64_t later = 0) {
        now += later;
        editor->OnMouseMove(*painter, p);
    }
    void Up(QPoint p) { editor->OnLButtonUp(*painter, p); }
    void Click(QPoint p) {
        Down(p);
        Up(p);
    }
    QPoint At(const position& p) {
        int x = 0, y = 0;
        plot->PosToWin(p, &x, &y);
        return {x, y};
    }
    float BearingBetween(const MeshNode& a, const MeshNode& b) { return (b.pos - a.pos).Bearing(); }
    /// A node file "line.nod" of five nodes of 10 to 50 kn from 59.5 to 60.5 N along the meridian
    /// of the view's reference (straight above the view's origin in the window).
    std::string WriteNodesOnALine() {
        std::vector<MeshNode> onALine;
        for (int i = 0; i < 5; ++i) {
            MeshNode n;
            n.pos = position(static_cast<int32_t>((59.5 + 0.25 * i) * kDeg), plot->Reference().Lon());
            n.speed = 10.0f * static_cast<float>(i + 1);
            onALine.push_back(n);
        }
        return data.Write("line.nod", FormatNodeFile(0, onALine)).string();
    }

    std::unique_ptr<ChartPlot> plot;
    QImage picture;
    std::unique_ptr<QPainter> painter;
    FakeBar bar;
    MeshDialogs dialogs;
    std::unique_ptr<VEditMeshMgr> editor;
    int64_t now = 1000;
    int gridType = 0;
    int nodeDialogs = 0, groupDialogs = 0;
    struct {
        bool ok = true;
        float speed = 0, direction = 0;
        bool remove = false;
    } nodeAnswer;
    struct {
        bool ok = true;
        float scale = 1, rotate = 0;
        bool remove = false;
    } groupAnswer;
    std::optional<std::string> gridFile;
    std::vector<MeshSaveOptions> saveAnswers;
    std::vector<bool> seenExists;
};

}  // namespace

TEST_F(MeshEditorTest, StartingAMeshAsksItsTypeAndFillsTheBar) {
    EXPECT_EQ(editor->GridType(), 0);
    EXPECT_EQ(bar.speed, "10");
    EXPECT_EQ(bar.resolution, " 1.0");
    EXPECT_TRUE(bar.arrows);
    EXPECT_FLOAT_EQ(editor->DropInterval(), 0.25f);
    struct Case {
        int type;
        int timer;
        const char* speed;
        float interval;
    } cases[] = {{1, 50, "1.0", 0.5f}, {0, 0, "10", 0.25f}};
    for (const auto& c : cases) {
        WriteProfileInt("nordlyx", "DropTimer", c.timer);
        gridType = c.type;
        VEditMeshMgr other(plot.get(), dialogs);
        other.StartMesh(&bar);
        EXPECT_EQ(other.GridType(), c.type);
        EXPECT_EQ(bar.speed, c.speed);
        EXPECT_EQ(bar.direction, "0");
        EXPECT_FLOAT_EQ(other.DropInterval(), c.interval);
    }
}

TEST_F(MeshEditorTest, AClickOnEmptySpaceAddsOneNodeWithTheBarsValuesAndNoGroup) {
    Click({200, 200});
    ASSERT_EQ(editor->Nodes().size(), 1u);
    const MeshNode& n = editor->Nodes()[0];
    EXPECT_EQ(n.speed, 10.0f);
    EXPECT_EQ(n.direction, 45.0f);
    EXPECT_EQ(n.serial, 0);
    EXPECT_EQ(n.screenX, 200);
    EXPECT_LE((At(n.pos) - QPoint(200, 200)).manhattanLength(), 1);
    EXPECT_FALSE(editor->GroupActive());
    EXPECT_EQ(editor->GetMode(), VEditMeshMgr::kIdle);
    // Its red mark is on the picture.
    EXPECT_EQ(picture.pixelColor(200, 200), QColor(255, 0, 0));
}

TEST_F(MeshEditorTest, EntriesThatAreNoSpeedOrDirectionStartNoStroke) {
    struct Case {
        const char* speed;
        const char* direction;
        const char* message;
    } cases[] = {{"-1", "45", "Speed should not be less than 0"},
                 {"abc", "45", "Speed should not be less than 0"},
                 {"5", "360", "Direction should be between 0\xC2\xB0 and 360\xC2\xB0"},
                 {"5", "-0.5", "Direction should be between 0\xC2\xB0 and 360\xC2\xB0"}};
    for (const auto& c : cases) {
        bar.speed = c.speed, bar.direction = c.direction;
        Click({300, 300});
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message}) << c.speed << " " << c.direction;
        EXPECT_TRUE(editor->Nodes().empty());
    }
}

TEST_F(MeshEditorTest, AStrokesNodesFollowItsChords) {
    const QPoint a(100, 300), b(200, 250), c(300, 320);
    Down(a);
    Move(b, 300);  // more than the quarter second: a node
    Move(b + QPoint(5, 0), 100);  // too soon: none
    Move(c, 300);
    Up(c);  // within a quarter second of the last: no final node
    ASSERT_EQ(editor->Nodes().size(), 3u);
    const auto& n = editor->Nodes();
    EXPECT_NEAR(n[0].direction, BearingBetween(n[0], n[1]), 1e-3);
    EXPECT_NEAR(n[1].direction, BearingBetween(n[0], n[2]), 1e-3);
    EXPECT_NEAR(n[2].direction, BearingBetween(n[1], n[2]), 1e-3);
    EXPECT_TRUE(editor->GroupActive()) << "a stroke of more than one node is a group";
    EXPECT_EQ(editor->Group(), (std::vector<int>{0, 1, 2}));
    EXPECT_NE(editor->Triangulation(), nullptr);
    EXPECT_EQ(editor->Triangulation()->TriangleCount(), 1);
    // A click on empty space ends the group and adds nothing.
    Click({600, 100});
    EXPECT_FALSE(editor->GroupActive());
    EXPECT_EQ(editor->Nodes().size(), 3u);
}

TEST_F(MeshEditorTest, PickingTakesTheNearestNodeUnderTenPixelsTheFirstOnTies) {
    Click({100, 100});
    Click({300, 100});
    const QPoint p0 = At(editor->Nodes()[0].pos), p1 = At(editor->Nodes()[1].pos);
    // Put the second node 10 pixels right of the first, as the plot projects them.
    position p = editor->Nodes()[0].pos;
    for (int i = 0; i < 10000 && At(p) != p0 + QPoint(10, 0); ++i) p.SetLon(p.Lon() + 10);
    editor->EditNodes()[1].pos = p;
    ASSERT_EQ(At(editor->Nodes()[1].pos), p0 + QPoint(10, 0));
    (void)p1;
    struct Case {
        QPoint at;
        int selected;
    } cases[] = {{p0 + QPoint(5, 0), 0},   // equal distances: the earlier node
                 {p0 + QPoint(7, 0), 1},   // nearer the second
                 {p0 + QPoint(-10, 0), -1},  // exactly 10 pixels: none
                 {p0 + QPoint(-4, 5), 0}};
    for (const auto& c : cases) {
        Move(c.at);
        EXPECT_EQ(editor->Selected(), c.selected) << c.at.x() << "," << c.at.y();
    }
    Move(p0 + QPoint(1, 0));
    EXPECT_EQ(picture.pixelColor(p0), QColor(0, 255, 0)) << "the picked node is green";
}

TEST_F(MeshEditorTest, DraggingANodeMovesItOrTheWholeGroup) {
    Click({400, 100});  // D, alone
    Move({400, 100});
    Down({400, 100});
    Move({450, 150});
    // The rubber band joins the node to the cursor, drawn over the picture by exclusive or.
    EXPECT_EQ(picture.pixel(425, 125) & 0xffffff, 0xffffffu ^ 0xff2828u) << "the rubber band through (425, 125)";
    Up({450, 150});
    ASSERT_EQ(editor->Nodes().size(), 1u);
    EXPECT_EQ(picture.pixel(425, 125) & 0xffffff, 0xffffffu) << "the band gone with the drag";
    EXPECT_LE((At(editor->Nodes()[0].pos) - QPoint(450, 150)).manhattanLength(), 1) << "moved alone";
    // A stroke A, B, C forms a group; dragging D moves the group, not D.
    Down({100, 300});
    Move({200, 300}, 300);
    Move({300, 300}, 300);
    Up({300, 300});
    ASSERT_TRUE(editor->GroupActive());
    const auto before = editor->Nodes();
    Move({450, 150});
    ASSERT_EQ(editor->Selected(), 0);
    Down({450, 150});
    Move({450, 190});
    Up({450, 190});
    const auto& after = editor->Nodes();
    EXPECT_EQ(after[0].pos, before[0].pos) << "the dragged node itself stays";
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NEAR(At(after[i].pos).y() - At(before[i].pos).y(), 40, 1) << i;
        EXPECT_NEAR(At(after[i].pos).x(), At(before[i].pos).x(), 1) << i;
    }
}

TEST_F(MeshEditorTest, OutlinesGatherGroupsAndTheGroupDialogScalesTurnsAndDeletes) {
    Click({200, 200});
    Click({250, 250});
    Click({600, 400});
    const auto outline = [&](QRect r) {
        editor->BeginGroup();
        EXPECT_EQ(editor->GetMode(), VEditMeshMgr::kAwaitOutline);
        Down(r.topLeft());
        for (QPoint p : {r.topRight(), r.bottomRight(), r.bottomLeft()}) Move(p, 300);
        Up(r.bottomLeft());
    };
    outline(QRect(QPoint(150, 150), QPoint(230, 230)));  // the first node
    EXPECT_TRUE(editor->GroupActive());
    EXPECT_EQ(editor->Group(), std::vector<int>{0});
    outline(QRect(QPoint(180, 180), QPoint(300, 300)));  // both: the first twice
    EXPECT_EQ(editor->Group(), (std::vector<int>{0, 0, 1}));
    // A click on a member: scale 2 and turn 181 degrees; the first is scaled and turned twice.
    groupAnswer.scale = 2, groupAnswer.rotate = 181;
    Move(At(editor->Nodes()[1].pos));
    Click(At(editor->Nodes()[1].pos));
    EXPECT_EQ(groupDialogs, 1);
    EXPECT_EQ(editor->Nodes()[0].speed, 40.0f);
    EXPECT_EQ(editor->Nodes()[1].speed, 20.0f);
    EXPECT_NEAR(editor->Nodes()[0].direction, std::fmod(45.0f + 362.0f, 360.0f), 1e-3);
    EXPECT_NEAR(editor->Nodes()[1].direction, 226.0f, 1e-3);
    EXPECT_EQ(editor->Nodes()[2].speed, 10.0f);
    EXPECT_TRUE(editor->GroupActive());
    // "Delete group" removes its members.
    groupAnswer.remove = true;
    Move(At(editor->Nodes()[0].pos));
    Click(At(editor->Nodes()[0].pos));
    ASSERT_EQ(editor->Nodes().size(), 1u);
    EXPECT_EQ(editor->Nodes()[0].serial, 2);
    EXPECT_FALSE(editor->GroupActive());
}

TEST_F(MeshEditorTest, TheNodeDialogEditsOrDeletesAndDeleteRemovesThePickedNode) {
    Click({200, 200});
    Click({300, 300});
    Click({400, 200});
    nodeAnswer = {true, 17.5f, 123.0f, false};
    Move({300, 300});
    Click({300, 300});
    EXPECT_EQ(nodeDialogs, 1);
    EXPECT_EQ(editor->Nodes()[1].speed, 17.5f);
    EXPECT_EQ(editor->Nodes()[1].direction, 123.0f);
    nodeAnswer = {false, 0, 0, true};
    Move({200, 200});
    Click({200, 200});
    ASSERT_EQ(editor->Nodes().size(), 2u);
    EXPECT_EQ(editor->Nodes()[0].serial, 1);
    Move({400, 200});
    editor->DeleteSelectedNode(*painter);
    ASSERT_EQ(editor->Nodes().size(), 1u);
    EXPECT_EQ(editor->Nodes()[0].serial, 1);
    EXPECT_EQ(editor->Selected(), -1);
    nodeAnswer = {false, 99, 99, false};  // cancelled
    Move(At(editor->Nodes()[0].pos));
    Click(At(editor->Nodes()[0].pos));
    EXPECT_EQ(editor->Nodes()[0].speed, 17.5f);
}

TEST_F(MeshEditorTest, TheDataFoldersViewAndVectorFilesDrawTheArrows) {
    // The first drawing wrote the missing GribView.d with the defaults.
    EXPECT_EQ(ReadFile(data.Path() / "GribView.d"), FormatGribViewSettings(GribViewSettings{}));
    const auto blue = [this] {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xffffff) == 0x0000ff) ++n;
        return n;
    };
    const auto redraw = [this] {
        editor->RestoreBackground(*painter);
        editor->Draw(*painter);
    };
    bar.speed = "40";
    Click({200, 300});
    EXPECT_EQ(blue(), 0) << "no default colour is pure blue";
    // veccolor.d colours every speed class blue; vecfield.d's wind scale makes the arrow longer.
    VectorColourTable allBlue;
    allBlue.fill(Rgb(0, 0, 255));
    data.Write("veccolor.d", FormatVectorColours(allBlue));
    redraw();
    const int scaleOne = blue();
    EXPECT_GT(scaleOne, 10) << "the node's arrow filled with the file's colour";
    data.Write("vecfield.d", "0 3.0 1.0\n");
    redraw();
    EXPECT_GT(blue(), 3 * scaleOne) << "three times as long";
    // Fewer than three fields: the scales are 1 again; fewer than 16 colours: the defaults.
    data.Write("vecfield.d", "0 3.0\n");
    redraw();
    EXPECT_EQ(blue(), scaleOne);
    data.Write("veccolor.d", FormatVectorColours(allBlue).substr(0, 60));
    redraw();
    EXPECT_EQ(blue(), 0);
}

TEST_F(MeshEditorTest, ThePreviewGridAndItsResolution) {
    Click({100, 100});
    Click({700, 120});
    Click({400, 500});
    editor->SetPreview(true);
    editor->RestoreBackground(*painter);
    editor->Draw(*painter);
    ASSERT_NE(editor->PreviewGrid(), nullptr);
    const MeshGrid& grid = editor->PreviewGrid()->Grid();
    int32_t west, east, north, south;
    editor->Triangulation()->GetBounds(&west, &east, &north, &south);
    EXPECT_EQ(grid.Columns(), static_cast<int>(std::ceil((east - west) / 360000.0)) + 1);
    EXPECT_EQ(grid.Rows(), static_cast<int>(std::ceil((north - south) / 360000.0)) + 1);
    const int wholeDegreeColumns = grid.Columns();  // the next draw makes a new preview grid
    for (float r : {0.0f, -2.0f, std::nanf("")}) {
        editor->SetGridResolution(r);
        EXPECT_EQ(editor->Resolution(), 1.0f) << r;
    }
    editor->SetGridResolution(0.5f);
    editor->RestoreBackground(*painter);
    editor->Draw(*painter);
    EXPECT_EQ(editor->PreviewGrid()->Grid().Resolution(), 0.5f);
    EXPECT_GT(editor->PreviewGrid()->Grid().Columns(), wholeDegreeColumns);
    // The cursor readout: the mesh's vector under the mouse.
    Move({400, 300});
    EXPECT_EQ(editor->Readout().substr(0, 3), "045");
}

TEST_F(MeshEditorTest, EdgesCutToTheViewInEqualSteps) {
    const auto pos = [&](QPoint p) {
        position a;
        plot->WinToPos(&a, p.x(), p.y());
        return a;
    };
    // Both ends in view: one straight line.
    EXPECT_EQ(editor->EdgeLines(pos({100, 100}), pos({200, 200})).size(), 1u);
    // From the view to 60 NM beyond its east side: steps of 60 / 50 NM while in view.
    const position inside = pos({700, 300});
    const position beyond(inside.Lat(), inside.Lon() + static_cast<int32_t>(60 * 6000 / std::cos(60.0 / 57.29578)));
    const auto lines = editor->EdgeLines(inside, beyond);
    ASSERT_GE(lines.size(), 2u);
    const double stepPixels = 60.0 / 50.0 * plot->Scale();
    EXPECT_NEAR(std::hypot(lines[0].dx(), lines[0].dy()), stepPixels, 2.0);
    EXPECT_GT(lines.back().x2(), 800) << "the last line runs past the border";
    EXPECT_LE(lines.size(), 50u);
    // A 0.4 NM edge across the border: one step, one line through the border.
    const ViewBox& box = plot->GetViewBox();
    const double unitsPerNm = 6000 / std::cos(inside.Lat() / 360000.0 / 57.29578);
    const position edge(inside.Lat(), box.east - static_cast<int32_t>(0.1 * unitsPerNm));
    const position out(edge.Lat(), edge.Lon() + static_cast<int32_t>(0.4 * unitsPerNm));
    ASSERT_FALSE(out.IsInRect(plot->GetViewBox().west, plot->GetViewBox().north, plot->GetViewBox().east,
                              plot->GetViewBox().south));
    const auto shortLines = editor->EdgeLines(edge, out);
    ASSERT_EQ(shortLines.size(), 1u);
    EXPECT_GT(shortLines[0].x2(), At(edge).x());
}

TEST_F(MeshEditorTest, NodeFilesThroughTheEditor) {
    Click({100, 100});
    Click({200, 200});
    const std::string path = (data.Path() / "mesh.nod").string();
    ASSERT_TRUE(editor->SaveNodes(path));
    editor->LoadNodes(path);  // added to the nodes there are
    ASSERT_EQ(editor->Nodes().size(), 4u);
    EXPECT_EQ(editor->Nodes()[2].pos, editor->Nodes()[0].pos);
    // A node file of count 0 keeps the nodes but gives its grid type.
    data.Write("empty.nod", std::string("\x00\x00\x01\x00\x00\x00", 6));
    editor->LoadNodes((data.Path() / "empty.nod").string());
    EXPECT_EQ(editor->Nodes().size(), 4u);
    EXPECT_EQ(editor->GridType(), 1);
    // A bad terminator: the message and an empty mesh.
    std::string bad = ReadFile(path);
    bad.back() = 'x';
    data.Write("bad.nod", bad);
    editor->LoadNodes((data.Path() / "bad.nod").string());
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Error reading file."});
    EXPECT_TRUE(editor->Nodes().empty());
}

TEST_F(MeshEditorTest, SaveToGridWritesNewAndAppendedRecordsOfItsKindOnly) {
    Click({100, 100});
    Click({700, 120});
    Click({400, 500});
    gridFile = (data.Path() / "mesh.cgf").string();
    MeshSaveOptions first;
    first.date = "240615", first.time = "1200";
    saveAnswers = {first};
    editor->SaveToGrid();
    EXPECT_TRUE(ui.TakeTexts().empty());
    GribGrid g;
    ASSERT_EQ(g.Load(*gridFile), 1);
    EXPECT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(g.Record(0).validTime, *GridTimeFromText("240615", "1200"));
    // Again with a date that is no date first, then appended at 18:00.
    MeshSaveOptions bad = first, later = first;
    bad.date = "241340";
    later.time = "1800", later.choice = 1;
    saveAnswers = {bad, later};
    editor->SaveToGrid();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"You have entered an invalid date and time"});
    EXPECT_EQ(seenExists, (std::vector<bool>{false, true, true}));
    GribGrid two;
    ASSERT_EQ(two.Load(*gridFile), 1);
    EXPECT_EQ(two.RecordCount(), 2);
    // A current mesh is never appended to a wind file: refused before the dialog.
    gridType = 1;
    editor->LoadNodes("");  // no such file: the message, the mesh emptied, the type kept
    ui.TakeTexts();
    VEditMeshMgr current(plot.get(), dialogs);
    current.m_clock = [this] { return now; };
    current.StartMesh(&bar);
    current.Draw(*painter);
    for (QPoint p : {QPoint(100, 100), QPoint(700, 120), QPoint(400, 500)}) {
        current.OnLButtonDown(*painter, p);
        current.OnLButtonUp(*painter, p);
    }
    saveAnswers = {later};
    current.SaveToGrid();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{
                                  "You are trying to append data to a file that already contains a different type of "
                                  "data.\nThis is not possible so the save will not take place."});
    EXPECT_EQ(saveAnswers.size(), 1u) << "no Save Options asked";
    GribGrid still;
    ASSERT_EQ(still.Load(*gridFile), 1);
    EXPECT_EQ(still.RecordCount(), 2);
}

// "Save Nodes" and "Save to Grid" named the file that could not be written but not why.
TEST_F(MeshEditorTest, NodesOrAGridThatCannotBeWrittenAreToldWithTheReason) {
    Click({100, 100});
    Click({700, 120});
    Click({400, 500});
    data.Write("mesh.nod/kept", "kept");
    data.Write("mesh.cgf/kept", "kept");
    const std::string nodes = (data.Path() / "mesh.nod").string();
    EXPECT_FALSE(editor->SaveNodes(nodes));
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"cannot open file " + nodes + ": " +
                                                       std::strerror(EISDIR)});
    gridFile = (data.Path() / "mesh.cgf").string();
    MeshSaveOptions replace;
    replace.date = "240615", replace.time = "1200", replace.choice = 0;
    saveAnswers = {replace};
    editor->SaveToGrid();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"cannot open file " + *gridFile + ": " +
                                                       std::strerror(EISDIR)});
    EXPECT_EQ(data.Read("mesh.nod/kept"), "kept");
    EXPECT_EQ(data.Read("mesh.cgf/kept"), "kept");
    EXPECT_EQ(editor->Nodes().size(), 3u) << "the mesh stays to be saved elsewhere";
}

namespace {

const char* const kNoGrid = "No grid can be made from this mesh: it needs three nodes that are not on one line.";

}  // namespace

TEST_F(MeshEditorTest, ANodeClickedTwiceLeavesTheTrianglesAndThePreviewOfTheMeshWithoutIt) {
    // Four corners, then the south west corner clicked again (as a stroke crossing a node, or a
    // node file loaded twice, enters it).
    const QPoint corners[] = {{200, 400}, {500, 400}, {500, 100}, {200, 100}};
    for (QPoint p : corners) Click(p);
    editor->SetPreview(true);
    editor->RestoreBackground(*painter);
    editor->Draw(*painter);
    ASSERT_EQ(editor->Triangulation()->TriangleCount(), 2);
    ASSERT_NE(editor->PreviewGrid(), nullptr);
    const MeshGrid once = editor->PreviewGrid()->Grid();
    Click(corners[0]);
    ASSERT_EQ(editor->Nodes().size(), 5u) << "the editor keeps what was entered";
    EXPECT_EQ(editor->Triangulation()->TriangleCount(), 2);
    EXPECT_TRUE(editor->Triangulation()->FreeNodes().empty());
    ASSERT_NE(editor->PreviewGrid(), nullptr);
    const MeshGrid& twice = editor->PreviewGrid()->Grid();
    ASSERT_EQ(twice.Rows(), once.Rows());
    ASSERT_EQ(twice.Columns(), once.Columns());
    for (int r = 0; r < once.Rows(); ++r)
        for (int c = 0; c < once.Columns(); ++c) {
            ASSERT_TRUE(HasData(twice.Value(r, c))) << r << " " << c;
            EXPECT_EQ(twice.Value(r, c).Range(), once.Value(r, c).Range()) << r << " " << c;
        }
    // Every node loaded a second time from its file: still the two triangles.
    const std::string path = (data.Path() / "square.nod").string();
    ASSERT_TRUE(editor->SaveNodes(path));
    editor->LoadNodes(path);
    editor->RestoreBackground(*painter);
    editor->Draw(*painter);
    EXPECT_EQ(editor->Nodes().size(), 10u);
    EXPECT_EQ(editor->Triangulation()->TriangleCount(), 2);
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST_F(MeshEditorTest, AMeshOfFewerThanThreeNodesOrOnOneLineSaysItMakesNoGridAndWritesNothing) {
    int asked = 0;
    dialogs.chooseGridFile = [&] {
        ++asked;
        return std::optional<std::string>((data.Path() / "line.cgf").string());
    };
    saveAnswers = {MeshSaveOptions{"240615", "1200", -1, false}};
    VEditMeshMgr line(plot.get(), dialogs);
    line.m_clock = [this] { return now; };
    line.StartMesh(&bar);
    line.Draw(*painter);
    const auto saveSays = [&](const char* when) {
        line.SaveToGrid();
        const auto messages = ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << when;
        EXPECT_EQ(messages[0].text, kNoGrid) << when;
        EXPECT_FALSE(messages[0].posted) << when;
        EXPECT_EQ(asked, 0) << when << ": no file asked for";
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "line.cgf")) << when;
    };
    saveSays("no node");
    // Two nodes.
    for (QPoint p : {QPoint(200, 300), QPoint(300, 200)}) {
        line.OnLButtonDown(*painter, p);
        line.OnLButtonUp(*painter, p);
    }
    saveSays("two nodes");
    // Five nodes of 10 to 50 kn along the meridian of the view's reference, loaded from a node
    // file: before, "Save to Grid" wrote a grid of 0 kn from 000 for them.
    const int32_t meridian = plot->Reference().Lon();
    line.EditNodes().clear();
    line.LoadNodes(WriteNodesOnALine());
    line.RestoreBackground(*painter);
    line.Draw(*painter);
    ASSERT_EQ(line.Nodes().size(), 5u);
    saveSays("five nodes on one line");
    // Turning the preview on says so once, without waiting on the drawing; no preview grid.
    line.SetPreview(true);
    line.RestoreBackground(*painter);
    line.Draw(*painter);
    const auto posted = ui.TakeMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].text, kNoGrid);
    EXPECT_TRUE(posted[0].posted);
    EXPECT_EQ(line.PreviewGrid(), nullptr);
    line.RestoreBackground(*painter);
    line.Draw(*painter);
    EXPECT_TRUE(ui.TakeTexts().empty()) << "told once";
    // On the line the mesh's only triangle has no area: the readout shows a dash, not 0 kn.
    // (Straight above the view's origin a window point lies on the reference's meridian.)
    const QPoint onTheLine(plot->OriginX(), At(position(static_cast<int32_t>(59.875 * kDeg), meridian)).y());
    const auto under = line.VectorUnder(onTheLine);
    ASSERT_TRUE(under);
    EXPECT_FALSE(HasData(*under)) << under->Range() << " kn from " << under->Bearing();
    line.OnMouseMove(*painter, onTheLine);
    EXPECT_EQ(line.Readout(), "-");
    // A sixth node off the line: a grid is made and saved.
    bar.speed = "10";
    line.OnLButtonDown(*painter, {400, 100});
    line.OnLButtonUp(*painter, {400, 100});
    ASSERT_NE(line.PreviewGrid(), nullptr);
    line.SaveToGrid();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ui.TakeTexts().empty());
    GribGrid saved;
    EXPECT_EQ(saved.Load(data.Path() / "line.cgf"), 1);
}

// The cursor readout over a mesh whose nodes lie on one line: "000° 28.40" beside the line, a
// dash on it. The dash used to be drawn over the last value, which then read "-00° 28.40";
// now it stands alone in the readout's box.
TEST_F(MeshEditorTest, DashReadoutWasDrawnOverTheLastValue) {
    editor->LoadNodes(WriteNodesOnALine());
    editor->RestoreBackground(*painter);
    editor->Draw(*painter);
    // Dark pixels of the readout's row, (40, 40) on, right of where a dash ends and under it.
    const QFontMetrics metrics = painter->fontMetrics();
    const int dashEnd = 40 + metrics.horizontalAdvance("-");
    const auto dark = [&](int fromX, int toX) {
        int n = 0;
        for (int y = 40; y < 40 + metrics.height(); ++y)
            for (int x = fromX; x < toX; ++x) n += qGray(picture.pixel(x, y)) < 128;
        return n;
    };
    Move({100, 300});
    EXPECT_EQ(editor->Readout(), "000\xC2\xB0 28.40");
    EXPECT_GT(dark(dashEnd + 1, 300), 20) << "the value is drawn";
    Move({plot->OriginX(), 300});  // on the line: no value
    EXPECT_EQ(editor->Readout(), "-");
    EXPECT_EQ(dark(dashEnd + 1, 300), 0) << "nothing is left of the value";
    EXPECT_GT(dark(40, dashEnd + 1), 0) << "the dash";
}
