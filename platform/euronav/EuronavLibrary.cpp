/*
 * Implements the library's C calls on top of the one charting system. Each call first checks that
 * the system has started, then forwards to ChartingSystem and repaints the affected child chart
 * window widget when the call succeeds. Widgets are kept by handle as guarded pointers, so a
 * widget destroyed elsewhere reads as null and is skipped. Chart actions ask the user through Qt
 * dialogs unless a replacement UserChoices has been set. Exiting deletes every widget before the
 * system closes its windows.
 */
#include "EuronavLibrary.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>
#include <QVBoxLayout>
#include <map>

#include "DataFolder.h"
#include "EcChartWindow.h"
#include "EuronavDraw.h"
#include "EuronavStandIn.h"

namespace {

// The chart actions' own dialogs.
class DialogChoices : public ec::UserChoices {
public:
    std::optional<std::string> CellToInstall() override {
        const QString file = QFileDialog::getOpenFileName(Screen(), "Install chart", QString(),
                                                          "Chart cells (*.000)");
        // An empty file name is how the file dialog reports a cancel.
        if (file.isEmpty()) return std::nullopt;
        return file.toStdString();
    }
    std::optional<int> PickChart(const std::string& caption,
                                 const std::vector<std::string>& names) override {
        QStringList items;
        for (const auto& n : names) items << QString::fromStdString(n);
        bool ok = false;
        // The list is not editable, so the chosen text is one of the items. ok stays false when
        // the user cancels.
        const QString chosen = QInputDialog::getItem(Screen(), QString::fromStdString(caption),
                                                     "Chart:", items, 0, false, &ok);
        if (!ok) return std::nullopt;
        // The text is mapped back to its position. If two charts share a name, this gives the
        // first one.
        const auto index = items.indexOf(chosen);
        if (index < 0) return std::nullopt;
        return static_cast<int>(index);
    }
    bool EditDisplay(const std::vector<std::string>& names, std::vector<bool>& on) override {
        QDialog dlg(Screen());
        dlg.setWindowTitle("Chart settings");
        auto* layout = new QVBoxLayout(&dlg);
        std::vector<QCheckBox*> boxes;
        // Only as many boxes are made as both vectors allow. Entries of on beyond that keep their
        // values after Ok.
        for (size_t i = 0; i < names.size() && i < on.size(); ++i) {
            boxes.push_back(new QCheckBox(QString::fromStdString(names[i])));
            boxes.back()->setChecked(on[i]);
            layout->addWidget(boxes.back());
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        layout->addWidget(buttons);
        // On Cancel, on is left exactly as it was passed in.
        if (dlg.exec() != QDialog::Accepted) return false;
        for (size_t i = 0; i < boxes.size(); ++i) on[i] = boxes[i]->isChecked();
        return true;
    }

private:
    // Dialogs are parented to the main screen, which is null until one is set. The stored opaque
    // pointer is taken to be a QWidget.
    static QWidget* Screen() { return static_cast<QWidget*>(ec::System().MainScreen()); }
};

// When null, the library's own dialogs answer.
ec::UserChoices* g_choices = nullptr;
// A QPointer turns null once its widget is destroyed. The map entry stays, and the loops below
// check the pointer before using it.
std::map<EcWindowHandle, QPointer<EcChartWindow>> g_widgets;

ec::UserChoices& Choices() {
    // Built on first use and kept for the program's lifetime.
    static DialogChoices dialogs;
    return g_choices != nullptr ? *g_choices : dialogs;
}

bool Running() { return ec::System().Started(); }

void Repaint(EcWindowHandle window) {
    const auto it = g_widgets.find(window);
    if (it != g_widgets.end() && it->second) it->second->update();
}

}  // namespace

QWidget* EcChartWindowWidget(EcWindowHandle window) {
    const auto it = g_widgets.find(window);
    return it == g_widgets.end() ? nullptr : it->second.data();
}

void EcPaintChartWindow(EcWindowHandle window, QPainter& painter) {
    if (Running()) ec::DrawChartWindow(painter, ec::System(), window);
}

void EcSetUserChoices(ec::UserChoices* choices) { g_choices = choices; }

int EC_initChartingSystem(int oem1, int, void* mainWindow, int oem2, const char* maker, int,
                          int mode) {
    // The main screen is recorded only after a successful start. When the system is already
    // running, Start answers true, so the main screen is replaced.
    if (!ec::System().Start(oem1, oem2, maker, mode, DataFile("charts"))) return 0;
    ec::System().SetMainScreen(mainWindow);
    return 1;
}

int EC_SetMainWindowScreenId(void* window) {
    if (!Running()) return 0;
    ec::System().SetMainScreen(window);
    return 1;
}

EcWindowHandle EC_VBcreateChildChartWindow(void* parent, int x, int y, int width, int height) {
    if (!Running() || parent == nullptr) return 0;
    // CreateWindow answers 0 for a negative size, and then no widget is made.
    const EcWindowHandle handle = ec::System().CreateWindow(width, height);
    if (handle == 0) return 0;
    auto* window = new EcChartWindow(handle, static_cast<QWidget*>(parent));
    window->setGeometry(x, y, width, height);
    window->show();
    // The handle is registered only once the widget exists, so Repaint and EcChartWindowWidget can
    // find it.
    g_widgets[handle] = window;
    return handle;
}

int EC_GeosToPixel(int32_t lon, int32_t lat, int* x, int* y, EcWindowHandle window) {
    // The outputs are written only when the conversion succeeds. On failure they keep the caller's
    // values.
    if (!Running() || x == nullptr || y == nullptr) return 0;
    return ec::System().GeosToPixel(window, lon, lat, *x, *y) ? 1 : 0;
}

int EC_PixelToGeos(int x, int y, int32_t* lon, int32_t* lat, EcWindowHandle window) {
    if (!Running() || lon == nullptr || lat == nullptr) return 0;
    return ec::System().PixelToGeos(window, x, y, *lon, *lat) ? 1 : 0;
}

int EC_ChangeChartArea(EcWindowHandle window, int32_t west, int32_t north, int32_t east,
                       int32_t south) {
    // The window is repainted only when the area was accepted.
    if (!Running() || !ec::System().ChangeArea(window, {west, north, east, south})) return 0;
    Repaint(window);
    return 1;
}

int EC_GetChartArea(EcWindowHandle window, int32_t* west, int32_t* north, int32_t* east,
                    int32_t* south) {
    if (!Running() || !west || !north || !east || !south) return 0;
    ec::Area area;
    if (!ec::System().GetArea(window, area)) return 0;
    *west = area.west;
    *north = area.north;
    *east = area.east;
    *south = area.south;
    return 1;
}

int EC_CenterChartAt(int32_t lon, int32_t lat, EcWindowHandle window, int redraw, int) {
    if (!Running() || !ec::System().CenterAt(window, lon, lat)) return 0;
    // With redraw 0, the new centre appears only at the widget's next paint.
    if (redraw != 0) Repaint(window);
    return 1;
}

int EC_ChartZoomFull(EcWindowHandle window) {
    if (!Running() || !ec::System().ZoomFull(window)) return 0;
    Repaint(window);
    return 1;
}

int EC_oemChart_doAction(int action) {
    if (!Running()) return 0;
    const int done = ec::System().DoAction(action, Choices());
    // An action can change the charts or the layers that every window shows. Every live widget is
    // therefore repainted, even when the action answered 0.
    for (const auto& [handle, widget] : g_widgets)
        if (widget) widget->update();
    return done;
}

int EC_ExitChartingSystem() {
    if (!Running()) return 0;
    // Deleting a null QPointer's data deletes nothing. The map is then emptied so that no stale
    // handle remains for the next start.
    for (auto& [handle, widget] : g_widgets) delete widget.data();
    g_widgets.clear();
    ec::System().Exit();
    return 1;
}
