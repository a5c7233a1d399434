/*
 * Keeps one registry of menu resources per process, guarded by a mutex, and builds Qt menus, menu
 * bars, pop-ups and toolbars from those tables. RegisterMenu stores a resource. FillMenuBar and
 * LoadPopup look it up through FindMenu and pass its items to FillMenu, which recurses into
 * sub-items. Each command item's action comes from the caller's ActionSource, and a null action
 * drops the item.
 */
#include "MenuTable.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <map>
#include <mutex>

#include "StringTable.h"

namespace {
std::mutex& MenusMutex() {
    static std::mutex m;
    return m;
}
std::map<int, std::vector<MenuItemDef>>& Menus() {
    static std::map<int, std::vector<MenuItemDef>> m;
    return m;
}
}  // namespace

void RegisterMenu(int resourceId, std::vector<MenuItemDef> popups) {
    std::lock_guard lock(MenusMutex());
    Menus()[resourceId] = std::move(popups);
}

const std::vector<MenuItemDef>* FindMenu(int resourceId) {
    std::lock_guard lock(MenusMutex());
    const auto it = Menus().find(resourceId);
    // An empty registered list counts as absent, so registering an empty list works as removal for
    // every lookup here.
    return it == Menus().end() || it->second.empty() ? nullptr : &it->second;
}

void SplitMenuText(const std::string& full, std::string& text, std::string& shortcut) {
    const size_t tab = full.find('\t');
    text = full.substr(0, tab);
    // With no tab, substr(0, npos) keeps the whole string and the shortcut is empty;
    // "&New\tCtrl+N" gives "&New" and "Ctrl+N".
    shortcut = tab == std::string::npos ? std::string() : full.substr(tab + 1);
}

void FillMenu(QMenu* menu, const std::vector<MenuItemDef>& items, const ActionSource& actions) {
    for (const auto& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            std::string text, key;
            // Only the label part names a sub-menu; any shortcut text on a pop-up is dropped.
            SplitMenuText(item.text, text, key);
            QMenu* sub = menu->addMenu(QString::fromStdString(text));
            FillMenu(sub, item.items, actions);
        } else if (QAction* a = actions(item.id, item.text)) {
            menu->addAction(a);
        }
    }
}

bool FillMenuBar(QMenuBar* bar, int resourceId, const ActionSource& actions) {
    const auto* popups = FindMenu(resourceId);
    if (popups == nullptr) return false;
    for (const auto& p : *popups) {
        std::string text, key;
        SplitMenuText(p.text, text, key);
        if (p.IsPopup()) {
            QMenu* m = bar->addMenu(QString::fromStdString(text));
            FillMenu(m, p.items, actions);
        } else if (QAction* a = actions(p.id, p.text)) {
            bar->addAction(a);
        }
    }
    return true;
}

QMenu* LoadPopup(int resourceId, int n, QWidget* parent, const ActionSource& actions) {
    const auto* popups = FindMenu(resourceId);
    // n counts top-level entries; a non-pop-up entry at n gives null, just as an index out of
    // range does.
    if (popups == nullptr || n < 0 || n >= static_cast<int>(popups->size()) ||
        !(*popups)[n].IsPopup())
        return nullptr;
    auto* menu = new QMenu(parent);
    FillMenu(menu, (*popups)[n].items, actions);
    return menu;
}

void FillToolBar(QToolBar* toolbar, const std::vector<ToolButtonDef>& buttons,
                 const ActionSource& actions, const std::function<QIcon(int)>& image) {
    for (const auto& b : buttons) {
        if (b.id == 0) {
            toolbar->addSeparator();
            continue;
        }
        QAction* a = actions(b.id, {});
        if (a == nullptr) continue;
        // An icon the action already has is kept; with no image function or an index below 0 the
        // button stays without one.
        if (a->icon().isNull() && image && b.image >= 0) a->setIcon(image(b.image));
        const std::string s = LoadString(b.id);
        const size_t nl = s.find('\n');
        // For the text "Open a file\nOpen", the tool tip is "Open"; the part before the newline is
        // not used here.
        if (nl != std::string::npos) a->setToolTip(QString::fromStdString(s.substr(nl + 1)));
        toolbar->addAction(a);
    }
}
