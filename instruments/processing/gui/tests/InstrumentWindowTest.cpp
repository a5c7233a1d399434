#include "InstrumentWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include "App.h"
#include "DriverFixture.h"
#include "InstrumentCommands.h"
#include "InstrumentWindowLayout.h"
#include "MainFrame.h"
#include "ScriptedPeer.h"

namespace {

class WindowApp : public App {
public:
    WindowApp(InstrumentSystem* system, bool userVariables) {
        m_instruments = AddDocTemplate(std::make_unique<DocTemplate>(
            137, "Instruments\nInstruments\n\n\n\n", [] { return std::make_unique<VInstrDoc>(); },
            [] { return new VInstrFrm; }, [=] { return new VInstrView(system, userVariables); }));
        m_pMainWnd = new MainFrame(1);
        m_pMainWnd->resize(900, 700);
        m_pMainWnd->show();
    }
    ~WindowApp() override {
        CloseAllDocuments();
        delete m_pMainWnd;
    }
    VInstrView* Open() {
        Document* doc = m_instruments->OpenDocumentFile({});
        return doc != nullptr ? dynamic_cast<VInstrView*>(doc->FirstView()) : nullptr;
    }
    DocTemplate* m_instruments;
};

std::vector<std::string> MenuTexts(QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* a : menu->actions()) out.push_back(a->text().toStdString());
    return out;
}

class InstrumentWindowTest : public DriverFixture {};

TEST_F(InstrumentWindowTest, ModesMenusAndToolbarsBySystemType) {
    struct Case {
        int type;
        const char* title;
        int initialMode;
    } cases[] = {{kHercules, "B&G 790", kModeCalibrate}, {kH1000, "B&G H1000/Hydra", kModeCalibrate},
                 {kNmea, "NMEA", kModeCalibrate}, {kSimulation, "Instruments1", kModeDamping}};
    for (const auto& c : cases) {
        InstrumentSystem system(c.type);
        WindowApp app(&system, false);
        VInstrView* view = app.Open();
        ASSERT_NE(view, nullptr) << c.type;
        auto* frame = dynamic_cast<VInstrFrm*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(view->GetDocument()->GetTitle(), c.title);
        EXPECT_EQ(view->Mode(), c.initialMode);
        EXPECT_EQ(view->StatusText().toStdString(), c.type == kSimulation ? "Output" : "Calibration");
        std::vector<std::string> items;
        for (const auto& i : InstrumentMenuItems(c.type, false)) items.push_back(i.text);
        EXPECT_EQ(MenuTexts(frame->InstrumentsMenu()), items);
        EXPECT_EQ(frame->ToolbarCommands(), InstrumentToolbar(c.type, false, false, false));

        // Bounds mode adds "reset bounds" to the toolbar; leaving it takes it away.
        view->RunCommand(kCmdBounds);
        EXPECT_EQ(view->Mode(), kModeBounds);
        EXPECT_EQ(view->StatusText(), "Bounds");
        EXPECT_EQ(frame->ToolbarCommands(), InstrumentToolbar(c.type, false, false, true));
        EXPECT_GE(view->Rows()->topLevelItemCount(), 2);  // the latitude and longitude limits
        EXPECT_EQ(view->Rows()->topLevelItem(view->Rows()->topLevelItemCount() - 1)->text(0), "longitude[m]");
        view->RunCommand(kCmdOutput);
        EXPECT_EQ(view->Mode(), kModeOutput);
        EXPECT_EQ(view->Rows()->topLevelItemCount(), 14);
        EXPECT_EQ(frame->ToolbarCommands(), InstrumentToolbar(c.type, false, false, false));
        view->RunCommand(kCmdOptions);  // only an Ockam has options
        EXPECT_EQ(view->Mode(), kModeOutput);
        EXPECT_TRUE(view->InactivityTimer()->isActive());
    }
}

TEST_F(InstrumentWindowTest, UserVariableModeOpensOnDamping) {
    InstrumentSystem system(kHercules);
    WindowApp app(&system, true);
    VInstrView* view = app.Open();
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<VInstrFrm*>(view->GetParentFrame());
    EXPECT_EQ(view->GetDocument()->GetTitle(), "user variables");
    EXPECT_EQ(view->StatusText(), "Damping secs");
    EXPECT_EQ(MenuTexts(frame->InstrumentsMenu()),
              (std::vector<std::string>{"&damping", "&calibrate", "&Advanced damping...", "Ad&vanced calibration..."}));
    EXPECT_EQ(frame->ToolbarCommands(), (std::vector<int>{kCmdDamping, 0, kCmdCalibrate}));
    EXPECT_EQ(view->InactivityTimer()->interval(), 60000);
}

TEST_F(InstrumentWindowTest, WindTableComesFromTheHerculesAndAnEditGoesBack) {
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        if (line.rfind("#TO,", 0) == 0) {
            const int column = std::atoi(line.c_str() + 4);
            const int code = std::atoi(line.c_str() + line.rfind(',') + 1);
            return {"U" + std::to_string(column) + "," + std::to_string(code) + "," +
                    std::to_string(column) + ".5\r"};
        }
        return {};
    });
    InstrumentSystem system(kHercules);
    ManagerCommands commands(system);
    WindowApp app(&system, false);
    VInstrView* view = app.Open();
    ASSERT_NE(view, nullptr);
    view->RunCommand(kCmdWindTable);
    EXPECT_EQ(view->Mode(), kModeWindTable);
    EXPECT_EQ(view->StatusText(), "True Wind Correction");
    ASSERT_EQ(view->Rows()->topLevelItemCount(), 4);
    EXPECT_EQ(view->Rows()->headerItem()->text(6), "30");
    EXPECT_EQ(view->Rows()->topLevelItem(3)->text(0), "TWS");
    EXPECT_EQ(view->Rows()->topLevelItem(0)->text(2), " 2.5");
    m_ui.ScriptNumbers({std::string("-3.5")});
    EXPECT_TRUE(view->EditCell(0, 1));
    EXPECT_EQ(m_ui.Prompts().back(), "Upwind  5:  1.5");
    EXPECT_TRUE(peer.WaitFor("#TI,1,25,-003.5"));
    m_ui.ScriptNumbers({std::nullopt});
    EXPECT_FALSE(view->EditCell(0, 1));
    peer.Stop();
    EXPECT_TRUE(LockIsFree(system));
}

}  // namespace
