#include "CGribApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPalette>
#include <QPrinter>
#include <QStyle>

#include "CGribDoc.h"
#include "CGribView.h"
#include "CMainFrame.h"
#include "ChildFrame.h"
#include "GribDialogs.h"
#include "GribResources.h"
#include "Profile.h"

namespace grib_viewer {

namespace {
std::string RecentFile(int n) {
    return GetProfileString("Recent File List", "File" + std::to_string(n));
}
}  // namespace

CGribApp::CGribApp() {
    OnCommand(ID_FILE_NEW, [this](int) { OpenDocumentFile(""); });
    OnCommand(ID_APP_ABOUT, [this](int) {
        AboutGribDialog about(m_pMainWnd);
        about.exec();
    });
    OnCommand(ID_FILE_PRINT_SETUP, [this](int) {
        QPageSetupDialog dialog(&Printer(), m_pMainWnd);
        dialog.exec();
    });
    OnCommandRange(
        ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
        [this](int id) {
            const std::string path = RecentFile(id - ID_FILE_MRU_FILE1 + 1);
            if (!path.empty()) OpenDocumentFile(path);
        },
        [](CmdUI& ui) {
            const int n = ui.Id() - ID_FILE_MRU_FILE1 + 1;
            const std::string path = RecentFile(n);
            if (path.empty()) {
                // An empty list shows one disabled "Recent File" item.
                ui.SetText("Recent File");
                ui.Enable(false);
                if (ui.m_action != nullptr) ui.m_action->setVisible(n == 1);
                return;
            }
            const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
            ui.SetText("&" + std::to_string(n) + " " + name);
            ui.Enable(true);
            if (ui.m_action != nullptr) ui.m_action->setVisible(true);
        });
}

CGribApp::~CGribApp() {
    CloseAllDocuments();
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
}

CMainFrame* CGribApp::Main() const { return static_cast<CMainFrame*>(m_pMainWnd); }

QPrinter& CGribApp::Printer() {
    auto* app = dynamic_cast<CGribApp*>(App::Get());
    if (app == nullptr) {
        static QPrinter spare;  // only without a running viewer
        return spare;
    }
    if (!app->m_printer) app->m_printer = std::make_unique<QPrinter>();
    return *app->m_printer;
}

bool CGribApp::InitInstance() {
    // Dialogs grey with black text. The rest of the palette is the style's own light one, not
    // the desktop's: a dark desktop's edit fields and lists would put their dark ground under
    // the black text.
    QPalette palette = QApplication::style()->standardPalette();
    for (auto role : {QPalette::Window, QPalette::Button}) palette.setColor(role, QColor(192, 192, 192));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, Qt::black);
    QApplication::setPalette(palette);

    RegisterGribResources();
    AddDocTemplate(std::make_unique<DocTemplate>(
        IDR_GRIBTYPE, "\nGrib\nGrib Document\n\n.cgf\nGrib.Document\nGrib Document",
        [] { return std::make_unique<CGribDoc>(); },
        [] {
            auto* frame = new ChildFrame;
            frame->resize(680, 460);
            return frame;
        },
        [] { return new CGribView; }));

    m_pMainWnd = new CMainFrame;
    m_pMainWnd->resize(900, 650);

    // A file that cannot be opened leaves the program running without a document.
    OpenDocumentFile(m_commandLine);

    m_pMainWnd->show();
    return true;
}

}  // namespace grib_viewer
