/*
 * Tests command routing through the test framework. A command goes to the first target with a
 * handler along the route view, document, child frame, main frame, application. A menu built from
 * a registered table takes its checks, texts and enabled states from update handlers when it is
 * updated as it opens. Within one target, a later handler entry overrides an earlier one, and a
 * range entry covers every ID in its bounds.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "MenuTable.h"
#include "TestFramework.h"

namespace {

TEST(CommandRoute, FirstTargetOnTheRouteTakesTheCommand) {
    // Each case gives handlers to the route's tail from one target onward, so the expected name is
    // the earliest target that has one.
    struct Case {
        const char* name;
        bool view, doc, frame, main, app;
        const char* expected;
    };
    const Case kCases[] = {
        {"view first", true, true, true, true, true, "view"},
        {"then document", false, true, true, true, true, "doc"},
        {"then child frame", false, false, true, true, true, "frame"},
        {"then main frame", false, false, false, true, true, "main"},
        {"application last", false, false, false, false, true, "app"},
        {"nobody", false, false, false, false, false, ""},
    };
    int id = 40000;
    for (const auto& c : kCases) {
        // Each case uses a new ID (40001 to 40006) and a new TestApp, so no handler from an
        // earlier case can answer.
        ++id;
        TestApp app;
        auto* doc = static_cast<TestDoc*>(app.m_docs->OpenDocumentFile({}));
        ASSERT_NE(doc, nullptr);
        auto* view = static_cast<TestView*>(doc->FirstView());
        auto* frame = static_cast<TestFrame*>(view->GetParentFrame());
        if (c.view) view->Handle(id);
        if (c.doc) doc->Handle(id);
        if (c.frame) frame->Handle(id);
        if (c.main) app.Main()->Handle(id);
        if (c.app) app.Handle(id);
        // Handled() is shared by all targets, so it is cleared just before routing to record only
        // this command's handlers.
        Handled().clear();
        const bool taken = app.RouteCommand(id);
        EXPECT_EQ(taken, std::string(c.expected) != "") << c.name;
        EXPECT_EQ(Handled().empty() ? std::string() : Handled().front(), c.expected) << c.name;
        // At most one entry: routing stops at the first target that takes the command.
        EXPECT_LE(Handled().size(), 1u) << c.name;

        CmdUI ui(id);
        app.RouteUpdate(ui);
        // The update route enables a command only when some target handles it, so the "nobody"
        // case comes out disabled.
        EXPECT_EQ(ui.Enabled(), taken) << c.name << ": a command nobody handles is disabled";
    }
}

TEST(CommandRoute, MenuFromTableFollowsUpdateHandlersWhenItOpens) {
    // The table holds one "&File" menu. Its items give a text, with an optional shortcut after a
    // tab, and a command ID. The separator is an action too, so the menu has five actions and the
    // separator is second.
    RegisterMenu(1, {{"&File",
                      0,
                      {{"&New\tCtrl+N", 57600, {}},
                       Separator(),
                       {"&Checked", 41001, {}},
                       {"&Renamed", 41002, {}},
                       {"&Missing", 41003, {}}}}});
    TestApp app;
    app.Handle(57600);
    app.Handle(41001);
    app.HandleUpdate(41001, [](CmdUI& ui) { ui.SetCheck(1); });
    // 41002 has only an update handler and is still expected to be enabled. 41003 has no handler
    // at all and is expected to be disabled.
    app.HandleUpdate(41002, [](CmdUI& ui) { ui.SetText("Other name"); });
    app.Main()->RebuildMenu();

    QMenu* file = app.Main()->menuBar()->findChildren<QMenu*>().value(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 5);
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    // Applies the update handlers as happens when the menu opens. The checks below depend on this
    // call.
    app.Main()->UpdateMenu(file);

    QAction* newAction = app.Main()->CommandAction(57600);
    EXPECT_EQ(newAction->shortcut(), QKeySequence("Ctrl+N"));
    // The part after the tab becomes the shortcut and is taken out of the text.
    EXPECT_EQ(newAction->text(), "&New");
    EXPECT_TRUE(newAction->isEnabled());
    EXPECT_TRUE(app.Main()->CommandAction(41001)->isChecked());
    EXPECT_EQ(app.Main()->CommandAction(41002)->text(), "Other name");
    EXPECT_TRUE(app.Main()->CommandAction(41002)->isEnabled());
    EXPECT_FALSE(app.Main()->CommandAction(41003)->isEnabled());

    // Triggering the action routes the command.
    Handled().clear();
    // Triggering the action routes 57600, which only the application handles.
    newAction->trigger();
    ASSERT_EQ(Handled().size(), 1u);
    EXPECT_EQ(Handled().front(), "app");
}

TEST(CommandRoute, LaterEntryOfATableOverridesAnEarlierOne) {
    // Both handlers for 7 go in one table. The range 10–19 includes both ends, and 20 lies outside
    // it, so OnCmdMsg returns false for 20.
    class Target : public CmdTarget {
    public:
        Target() {
            OnCommand(7, [this](int) { m_who = "base"; });
            OnCommand(7, [this](int) { m_who = "derived"; });
            OnCommandRange(10, 19, [this](int id) { m_who = "range " + std::to_string(id); });
        }
        std::string m_who;
    };
    Target t;
    EXPECT_TRUE(t.OnCmdMsg(7, nullptr));
    EXPECT_EQ(t.m_who, "derived");
    EXPECT_TRUE(t.OnCmdMsg(13, nullptr));
    EXPECT_EQ(t.m_who, "range 13");
    EXPECT_FALSE(t.OnCmdMsg(20, nullptr));
}

}  // namespace
