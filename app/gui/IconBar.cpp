/*
 * Builds the icon toolbar from the main frame's command actions: each button gets a label and the
 * picture at its position, then every button is made as large as the largest. PopupPoint then
 * finds where a button's pop-up should open.
 */
#include "IconBar.h"

#include <QAction>
#include <QWidget>

#include "MainFrame.h"
#include "ProgramResources.h"

namespace {

struct IconButton {
    const char* label;
    int command;
};
// The position in this array is the index given to IconBarPicture, and the same index is what
// PopupPoint takes.
const IconButton kIconButtons[] = {
    {"nav", 32945},   {"what if", 32946}, {"route", 32948}, {"start", 32947},
    {"data", 32949},  {"polars", 32952},  {"gmenu", 32986}, {"menu", 32950},
};

}  // namespace

IconBar::IconBar() : QToolBar("icons") {
    setObjectName("iconbar");
    setMovable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void IconBar::Setup(MainFrame* frame) {
    int i = 0;
    int widest = 0, tallest = 0;
    for (const auto& b : kIconButtons) {
        // The button shows its label; the same action in a menu keeps the menu's text.
        QAction* a = frame->CommandAction(b.command);
        a->setIconText(b.label);
        a->setIcon(IconBarPicture(i++));
        addAction(a);
        // The size hint is read only when the toolbar has made a widget for the action.
        if (QWidget* w = widgetForAction(a)) {
            widest = std::max(widest, w->sizeHint().width());
            tallest = std::max(tallest, w->sizeHint().height());
        }
    }
    // Every button as large as the largest.
    for (QAction* a : actions())
        if (QWidget* w = widgetForAction(a)) w->setMinimumSize(std::max(widest, 50), std::max(tallest, 55));
}

QPoint IconBar::PopupPoint(int index) const {
    const auto acts = actions();
    // For an index outside the buttons, or an action with no widget, the pop-up opens at the
    // toolbar's top right corner.
    if (index < 0 || index >= acts.size()) return mapToGlobal(QPoint(width(), 0));
    QWidget* w = widgetForAction(acts[index]);
    if (w == nullptr) return mapToGlobal(QPoint(width(), 0));
    return w->mapToGlobal(QPoint(w->width(), w->height() / 2));
}

