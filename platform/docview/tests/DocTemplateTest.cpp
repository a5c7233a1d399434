/*
 * Tests the lifecycle of documents, frames and views through TestApp. Opening makes a document
 * with one view in a shown, active child frame. A document goes once no window of it is left, and
 * the application hears of each before it goes. Other cases cover the recent-file list, the
 * message for a file that cannot be read, and frame placement across show states, including
 * refused rectangles. Further cases cover the removed Close command, MDI navigation, the Close
 * command closing every window of the active document, frame icons and two-pane frames.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <cerrno>
#include <cstring>

#include "Profile.h"
#include "TestFramework.h"
#include "TestSupport.h"
#include "FramePlacement.h"

namespace {

void Settle() {
    // Closing a frame posts follow-up events, so several passes let chained events run.
    // processEvents outside an event loop does not delete objects queued with deleteLater, so
    // DeferredDelete events are flushed explicitly.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DocTemplate, OpenMakesDocumentFrameAndViewAndCloseRemovesThem) {
    TestApp app;
    auto* doc = static_cast<TestDoc*>(app.m_docs->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Test1");
    ASSERT_EQ(doc->Views().size(), 1u);
    auto* view = static_cast<TestView*>(doc->FirstView());
    // m_initial counts OnInitialUpdate calls: exactly one per new view.
    EXPECT_EQ(view->m_initial, 1);
    ChildFrame* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(app.Main()->MDIGetActive(), frame);
    EXPECT_EQ(frame->windowTitle(), "Test1");

    // The hint passed to UpdateAllViews reaches the view's OnUpdate unchanged.
    doc->UpdateAllViews(nullptr, 1);
    EXPECT_EQ(view->m_lastHint, 1);

    frame->close();
    Settle();
    EXPECT_TRUE(app.m_docs->Documents().empty());
    EXPECT_TRUE(app.Main()->ChildFrames().empty());
}

TEST(DocTemplate, TheApplicationHearsOfEveryDocumentBeforeItGoes) {
    TestApp app;
    Document* first = app.m_docs->OpenDocumentFile({});
    ASSERT_NE(app.m_docs->OpenDocumentFile({}), nullptr);
    ASSERT_NE(first, nullptr);
    first->FirstView()->GetParentFrame()->close();
    Settle();
    // Closing the first frame reports only Test1. CloseAllDocuments then adds Test2, in that
    // order.
    EXPECT_EQ(app.m_removed, std::vector<std::string>{"Test1"});
    app.CloseAllDocuments();
    Settle();
    EXPECT_EQ(app.m_removed, (std::vector<std::string>{"Test1", "Test2"}));
}

TEST(DocTemplate, DocumentThatRefusesKeepsItsFrame) {
    TestApp app;
    auto* doc = static_cast<TestDoc*>(app.m_docs->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    doc->m_refuseClose = true;
    ChildFrame* frame = doc->FirstView()->GetParentFrame();
    frame->close();
    Settle();
    // The document is asked once; its refusal keeps the document, the frame and the frame's
    // visibility.
    EXPECT_EQ(doc->m_closeAsks, 1);
    ASSERT_EQ(app.m_docs->Documents().size(), 1u);
    EXPECT_EQ(app.Main()->ChildFrames().size(), 1u);
    EXPECT_TRUE(frame->isVisible());
}

TEST(DocTemplate, TemplateWithoutItsClassesMakesNothing) {
    TestApp app;
    EXPECT_FALSE(app.m_missing->IsAvailable());
    EXPECT_EQ(app.m_missing->OpenDocumentFile({}), nullptr);
    EXPECT_TRUE(app.m_missing->Documents().empty()) << "a failed open leaves no document behind";
    // The template has no classes to make objects from. CreateNewFrame must still return null for
    // whatever CreateNewDocument gives.
    Document* doc = app.m_missing->CreateNewDocument();
    EXPECT_EQ(app.m_missing->CreateNewFrame(doc), nullptr);
}

TEST(DocTemplate, OpenedFileGoesToTheRecentFileList) {
    TempDataFolder data;
    data.Write("a.nav", "");
    data.Write("b.nav", "");
    const std::string a = (data.Path() / "a.nav").string(), b = (data.Path() / "b.nav").string();
    TestApp app;
    ASSERT_NE(app.OpenDocumentFile(a), nullptr);
    ASSERT_NE(app.OpenDocumentFile(b), nullptr);
    // The list goes [a], then [b, a], then [a, b]. Reopening a moves it to the front instead of
    // adding it twice, so File3 stays empty.
    ASSERT_NE(app.OpenDocumentFile(a), nullptr);
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), a);
    EXPECT_EQ(GetProfileString("Recent File List", "File2"), b);
    EXPECT_EQ(GetProfileString("Recent File List", "File3"), "");
}

TEST(DocTemplate, FileThatCannotBeReadOpensNothingAndSaysWhy) {
    TempDataFolder data;
    // RecordingUi collects the message texts the program shows, and TakeTexts empties them, so
    // each case sees only its own message.
    RecordingUi ui;
    TestApp app;
    // The reason is the system's own text, in the desktop's language.
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    };
    const Case kCases[] = {
        {"missing", (data.Path() / "gone.nav").string(), std::strerror(ENOENT)},
        {"a folder", data.Path().string(), std::strerror(EISDIR)},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(app.OpenDocumentFile(c.path), nullptr) << c.name;
        const auto texts = ui.TakeTexts();
        // Exactly one message per failed open, naming the path and the system's reason.
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_NE(texts[0].find(c.path), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(c.reason), std::string::npos) << texts[0];
    }
    EXPECT_TRUE(app.m_docs->Documents().empty());
    EXPECT_TRUE(app.Main()->ChildFrames().empty());
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), "") << "not a recent file";
}

TEST(ChildFramePlacement, NormalRectangleSurvivesMinimiseAndMaximise) {
    TestApp app;
    Document* doc = app.m_docs->OpenDocumentFile({});
    ChildFrame* frame = doc->FirstView()->GetParentFrame();
    WindowPlacement set;
    // Right and bottom are given as edges, not as width and height.
    set.normalPosition = {30, 40, 330, 240};
    ASSERT_TRUE(SetFramePlacement(frame, set));
    struct Case {
        const char* name;
        void (*show)(QWidget*);
        int showCmd;
    };
    const Case kCases[] = {
        {"normal", [](QWidget* w) { w->showNormal(); }, SW_SHOWNORMAL},
        {"maximised", [](QWidget* w) { w->showMaximized(); }, SW_SHOWMAXIMIZED},
        {"minimised", [](QWidget* w) { w->showMinimized(); }, SW_SHOWMINIMIZED},
    };
    for (const auto& c : kCases) {
        c.show(frame);
        Settle();
        WindowPlacement got;
        ASSERT_TRUE(GetFramePlacement(frame, got));
        EXPECT_EQ(got.showCmd, c.showCmd) << c.name;
        EXPECT_EQ(got.normalPosition.left, 30) << c.name;
        EXPECT_EQ(got.normalPosition.top, 40) << c.name;
        EXPECT_EQ(got.normalPosition.right, 330) << c.name;
        EXPECT_EQ(got.normalPosition.bottom, 240) << c.name;
        // Back to normal after each case, so every state starts from the normal rectangle.
        frame->showNormal();
        Settle();
    }
}

TEST(ChildFramePlacement, ARectangleBeyondAnyScreenIsRefusedAndMovesNothing) {
    TestApp app;
    ChildFrame* frame = app.m_docs->OpenDocumentFile({})->FirstView()->GetParentFrame();
    WindowPlacement good;
    good.normalPosition = {30, 40, 330, 240};
    ASSERT_TRUE(SetFramePlacement(frame, good));
    // Rectangles far off any screen, or so large that their width or height overflows an int, must
    // be refused. The good placement set above must stay.
    const PlacementRect kBad[] = {
        {2000000000, 40, 2100000000, 240},
        {30, -2100000000, 330, -2000000000},
        {-2147483647 - 1, 0, 2147483647, 200},
        {30, 40, 330, 2147483647},
    };
    for (const auto& r : kBad) {
        WindowPlacement bad;
        bad.normalPosition = r;
        EXPECT_FALSE(SetFramePlacement(frame, bad)) << r.left << " " << r.top;
        WindowPlacement got;
        ASSERT_TRUE(GetFramePlacement(frame, got));
        EXPECT_EQ(got.normalPosition.left, 30);
        EXPECT_EQ(got.normalPosition.bottom, 240);
    }
}

TEST(ChildFrame, RemovedCloseCommandLeavesNoCloseItemOrButton) {
    TestApp app;
    ChildFrame* frame = app.m_docs->OpenDocumentFile({})->FirstView()->GetParentFrame();
    EXPECT_TRUE(frame->HasCloseCommand());
    frame->RemoveCloseCommand();
    EXPECT_FALSE(frame->HasCloseCommand());
    for (QAction* a : frame->systemMenu()->actions())
        EXPECT_FALSE(a->text().remove('&').startsWith("Close"));
}

TEST(MainFrame, NextAndPreviousWalkTheChildFrames) {
    TestApp app;
    std::vector<ChildFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(app.m_docs->OpenDocumentFile({})->FirstView()->GetParentFrame());
    // The frame opened last is the active one.
    ASSERT_EQ(app.Main()->MDIGetActive(), frames[2]);
    app.Main()->MDINext();
    const ChildFrame* afterNext = app.Main()->MDIGetActive();
    EXPECT_NE(afterNext, frames[2]);
    app.Main()->MDIPrev();
    EXPECT_EQ(app.Main()->MDIGetActive(), frames[2]);
    // Cascade and tile must keep all three frames.
    app.Main()->MDICascade();
    app.Main()->MDITile();
    EXPECT_EQ(app.Main()->ChildFrames().size(), 3u);
}

}  // namespace

namespace {

TEST(DocTemplate, CloseCommandClosesTheActiveDocumentWithAllItsWindows) {
    TestApp app;
    Document* other = app.m_docs->OpenDocumentFile({});
    Document* doc = app.m_docs->OpenDocumentFile({});
    ASSERT_NE(other, nullptr);
    ASSERT_NE(doc, nullptr);
    // A second frame on doc makes three frames for two documents.
    ChildFrame* second = app.m_docs->CreateNewFrame(doc);
    ASSERT_NE(second, nullptr);
    app.m_docs->InitialUpdateFrame(second, doc, true);
    Settle();
    ASSERT_EQ(doc->Views().size(), 2u);
    ASSERT_EQ(app.Main()->ChildFrames().size(), 3u);

    // A frame's own close button closes that window only.
    doc->FirstView()->GetParentFrame()->close();
    Settle();
    ASSERT_EQ(app.m_docs->Documents().size(), 2u);
    // Closing one frame of a document that still has another window keeps the document and drops
    // only that frame's view.
    EXPECT_EQ(doc->Views().size(), 1u);

    // "Close" on the menu closes the whole document, wherever the command starts.
    app.m_docs->InitialUpdateFrame(app.m_docs->CreateNewFrame(doc), doc, true);
    Settle();
    ASSERT_EQ(app.Main()->MDIGetActive()->GetActiveDocument(), doc);
    CmdUI ui(ID_FILE_CLOSE);
    app.RouteUpdate(ui);
    EXPECT_TRUE(ui.Enabled());
    // The command closes doc together with both its frames, while other stays.
    ASSERT_TRUE(app.RouteCommand(ID_FILE_CLOSE));
    Settle();
    ASSERT_EQ(app.m_docs->Documents().size(), 1u);
    EXPECT_EQ(app.m_docs->Documents().front().get(), other) << "the other document stays";
    EXPECT_EQ(app.Main()->ChildFrames().size(), 1u);

    // Now other is the active document, so a second Close closes it, and the update route then
    // disables the command.
    app.RouteCommand(ID_FILE_CLOSE);
    Settle();
    EXPECT_TRUE(app.m_docs->Documents().empty());
    CmdUI none(ID_FILE_CLOSE);
    app.RouteUpdate(none);
    EXPECT_FALSE(none.Enabled()) << "nothing left to close";
}

}  // namespace

namespace {

// Icons are compared as 16×16 images, because QIcon objects cannot be compared directly.
QImage IconImage(const QWidget* w) { return w->windowIcon().pixmap(16, 16).toImage(); }

TEST(DocTemplate, FrameShowsTheProgramIconUnlessItHasItsOwn) {
    TestApp app;
    QPixmap program(16, 16);
    program.fill(Qt::red);
    app.Main()->setWindowIcon(QIcon(program));

    Document* doc = app.m_docs->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    ChildFrame* frame = doc->FirstView()->GetParentFrame();
    EXPECT_EQ(IconImage(frame), IconImage(app.Main()));

    class OwnIconFrame : public TestFrame {
    public:
        OwnIconFrame() {
            QPixmap own(16, 16);
            own.fill(Qt::blue);
            // The icon set in the frame's constructor has to survive the frame's creation; the
            // centre pixel shows which icon won.
            setWindowIcon(QIcon(own));
        }
    };
    // A separate template whose frame factory makes OwnIconFrame; its document is closed and
    // settled within the test.
    DocTemplate own(12, "Own\nOwn\n", [] { return std::make_unique<TestDoc>(); },
                    [] { return new OwnIconFrame; }, [] { return new TestView; });
    Document* ownDoc = own.CreateNewDocument();
    ChildFrame* ownFrame = own.CreateNewFrame(ownDoc);
    ASSERT_NE(ownFrame, nullptr);
    EXPECT_EQ(IconImage(ownFrame).pixelColor(8, 8), QColor(Qt::blue));
    ownDoc->OnCloseDocument();
    Settle();
}

}  // namespace

namespace {

// A frame of two panes, both views of its document (a tree beside a text, say).
class TwoPaneFrame : public TestFrame {
public:
    bool OnCreateClient() override {
        // The base call makes the first view and sets it as the central widget. takeCentralWidget
        // hands that view back so it can be moved into holder.
        if (!ChildFrame::OnCreateClient()) return false;
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        QWidget* first = Inner()->takeCentralWidget();
        layout->addWidget(first);
        m_second = new TestView;
        layout->addWidget(m_second);
        // The second pane joins the same document, so the document has two views in one frame.
        m_second->SetDocument(GetActiveView()->GetDocument());
        Inner()->setCentralWidget(holder);
        return true;
    }
    TestView* m_second = nullptr;
};

TEST(DocTemplate, ClosingTheOnlyFrameOfADocumentClosesItAlsoWithTwoPanes) {
    TestApp app;
    DocTemplate panes(12, "Panes\nPanes\n", [] { return std::make_unique<TestDoc>(); },
                      [] { return new TwoPaneFrame; }, [] { return new TestView; });
    Document* doc = panes.OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    Settle();
    ASSERT_EQ(doc->Views().size(), 2u);
    // Both views are in this one frame, so closing it must close the document as well.
    doc->FirstView()->GetParentFrame()->close();
    Settle();
    EXPECT_TRUE(panes.Documents().empty()) << "no document is left without a window";
    EXPECT_TRUE(app.Main()->ChildFrames().empty());
}

}  // namespace
