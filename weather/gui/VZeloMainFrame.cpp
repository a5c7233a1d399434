/*
 * Builds the weather-file service window: a tool bar with an action list, its command button, a
 * remove button and a help button. Below the bar, the catalogue tree and the selection list sit in
 * a splitter. OnCreateClient first unpacks any catalogue fetched by an earlier update, then lets
 * the base class make the tree view, and then moves the tree into the splitter beside a new list
 * view. The command button's meaning follows the action list's choice. Commands that finish the
 * service close the window on a zero-delay timer.
 */
#include "VZeloMainFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "CatalogueUnpack.h"
#include "DataFolder.h"
#include "HelpViewer.h"
#include "Profile.h"
#include "UiServices.h"
#include "VZeloViews.h"

// It is set by the application; when it is empty, a download only closes the window.
std::function<void()> VZeloMainFrame::s_downloadFinished;

namespace {

// The buttons' pictures keep their colours on a light plate, so that they read the same on a
// dark desktop's window as on a light one's.
QPixmap Plate() {
    // A 16-pixel plate with a grey border and a pale fill, on which both button pictures are
    // drawn.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(120, 120, 120));
    p.setBrush(QColor(246, 246, 242));
    p.drawRect(0, 0, 15, 15);
    return pixmap;
}

QIcon RemovePicture() {
    QPixmap pixmap = Plate();
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(190, 30, 30), 2));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return QIcon(pixmap);
}

QIcon HelpPicture() {
    QPixmap pixmap = Plate();
    QPainter p(&pixmap);
    p.setPen(QColor(30, 60, 160));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}

}  // namespace

// Wide enough for the list's seven columns beside the tree.
VZeloMainFrame::VZeloMainFrame() { resize(1000, 420); }

void VZeloMainFrame::UnpackCatalogue() {
    // The updates folder comes from the profile, with an empty default when the setting is absent.
    const std::string updates = GetProfileString("data files", "zelorupdates", {});
    ::UnpackCatalogue(updates, DataFolder());
}

bool VZeloMainFrame::OnCreateClient() {
    // Runs before the views exist, so a freshly unpacked zlx.ini is in place when the tree reads
    // it.
    UnpackCatalogue();

    auto* bar = new QToolBar(QStringLiteral("action bar"));
    bar->setObjectName(QStringLiteral("2031"));
    bar->setMovable(false);
    m_action = new QComboBox;
    m_action->setObjectName(QStringLiteral("2214"));
    m_action->addItems({QStringLiteral("Get files"), QStringLiteral("Update File List"),
                        QStringLiteral("Connection Settings"),
                        QStringLiteral("Register for Service")});
    m_transfer = new QPushButton(QStringLiteral("&Transfer..."));
    m_transfer->setObjectName(QStringLiteral("2215"));
    m_remove = new QToolButton;
    m_remove->setObjectName(QStringLiteral("2216"));
    m_remove->setIcon(RemovePicture());
    m_remove->setToolTip(QStringLiteral("Remove the selected file from the list"));
    m_help = new QToolButton;
    m_help->setObjectName(QStringLiteral("2217"));
    m_help->setIcon(HelpPicture());
    bar->addWidget(m_action);
    bar->addWidget(m_transfer);
    bar->addWidget(m_remove);
    bar->addWidget(m_help);
    Inner()->addToolBar(Qt::TopToolBarArea, bar);
    m_action->setCurrentIndex(0);
    // Connected after the first choice is set, so only the user's later choices relabel the
    // button.
    connect(m_action, &QComboBox::currentIndexChanged, this, [this] { OnActionChanged(); });
    connect(m_transfer, &QPushButton::clicked, this, [this] { OnTransfer(); });
    connect(m_help, &QToolButton::clicked, this, [this] { OnHelp(); });

    // The tree is the template's view; the list stands beside it.
    if (!ChildFrame::OnCreateClient()) return false;
    m_tree = dynamic_cast<VZeloTreeView*>(GetActiveView());
    // The frame works only with a tree view as the template's active view; anything else fails
    // creation.
    if (m_tree == nullptr) return false;
    auto* splitter = m_splitter = new QSplitter(Qt::Horizontal);
    // Taking the central widget releases the tree without deleting it, so it can move into the
    // splitter.
    Inner()->takeCentralWidget();
    splitter->addWidget(m_tree);
    m_list = new VZeloListView(*m_tree);
    splitter->addWidget(m_list);
    splitter->setSizes({250, 500});
    splitter->setStretchFactor(1, 1);  // the list takes what the window has beyond the tree
    Inner()->setCentralWidget(splitter);
    // The tree needs the list so that its own first update fills the list once the catalogue is
    // read.
    m_tree->SetListView(m_list);
    // Connected only now, because the list does not exist until this point.
    connect(m_remove, &QToolButton::clicked, m_list, [this] { m_list->OnRemove(); });
    return true;
}

void VZeloMainFrame::WidenList(int width) {
    if (m_splitter == nullptr) return;
    if (!isVisible()) {
        // The panes have their widths once the window shows.
        QTimer::singleShot(0, this, [this, width] {
            // One deferred retry only; if the window is still hidden then, the request is dropped.
            if (isVisible()) WidenList(width);
        });
        return;
    }
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() != 2 || sizes[1] >= width) return;
    // The window grows by exactly the missing width, and the tree's pane keeps its size. For
    // example, a 500-pixel list pane asked to reach 620 makes the window 120 pixels wider.
    resize(this->width() + width - sizes[1], height());
    m_splitter->setSizes({sizes[0], width});
}

void VZeloMainFrame::OnActionChanged() {
    const int action = m_action->currentIndex();
    // Choice 2 shows the connection settings and choice 3 registers; choices 0 and 1 transfer.
    m_transfer->setText(action == 2   ? QStringLiteral("&Show...")
                        : action == 3 ? QStringLiteral("&Register...")
                                      : QStringLiteral("&Transfer..."));
}

void VZeloMainFrame::CloseWindow() {
    // After the command's own work is done: closing deletes the window and its document.
    QTimer::singleShot(0, this, [this] { close(); });
}

void VZeloMainFrame::OnTransfer() {
    if (m_tree == nullptr || m_list == nullptr) return;
    WeatherCatalogue& catalogue = m_tree->Catalogue();
    switch (m_action->currentIndex()) {
        case 0:
            // The ticks in the list are copied into the catalogue first, so the download takes
            // exactly what is ticked.
            m_list->CollectChecks();
            // On failure the window stays open, so the user can try again.
            if (catalogue.DownloadSelected() < 1) {
                Ui().MessageBox("Download failed. Please try again", MB_OK);
                return;
            }
            CloseWindow();
            // Posted with the application as receiver, so the call still runs after the closed
            // window has been deleted.
            if (s_downloadFinished) QTimer::singleShot(0, qApp, s_downloadFinished);
            return;
        case 1:
            if (catalogue.UpdateCatalogue() == 0) {
                Ui().MessageBox("Update File List failed. Please try again.", MB_OK);
                return;
            }
            Ui().MessageBox("Reopen Zelor Corvane to complete update", MB_OK);
            CloseWindow();
            return;
        case 2:
            // Only this action keeps the window open.
            catalogue.ConnectionSettings();
            return;
        case 3:
            catalogue.Register();
            Ui().MessageBox("Please update the file list before using service", MB_OK);
            CloseWindow();
            return;
        default:
            return;
    }
}

void VZeloMainFrame::OnHelp() { OpenHelp("Veltrane.chm::Weather_File_Service.htm"); }
