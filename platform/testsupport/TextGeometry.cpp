/*
 * Finds the texts of a window that do not show whole: too wide or high for their room, cut by the
 * edge of a widget or of the window, lying over each other, or under another control.
 * TextGeometryFaults visits the window and each visible descendant that is not in a window of its
 * own, and hands each by kind to a Collector method. That method measures the text with the
 * widget's font metrics and style, records a fault at once when the text needs more than its room,
 * and keeps its ink and room in window coordinates. Texts that widgets paint themselves
 * (DrawnTexts) are added after the widgets, and Check then compares everything kept. The faults
 * come back as readable strings.
 */
#include "TextGeometry.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

namespace {

// One text found in the window, in the window's coordinates.
struct Found {
    // Names the text in each fault: its kind, its quoted text, and the widget's class and object
    // name.
    std::string name;
    const QWidget* owner = nullptr;  // the widget that paints it
    // ink is where the text's pixels lie and room is the space it may take; Add stores both in
    // window coordinates.
    QRect ink;
    QRect room;
    bool scrolls = false;  // in a view that scrolls its rows: a row out of sight is not cut
};

// A style option filled as the button fills its own when painting, so that the style's
// subElementRect gives the same contents rect the button draws into.
QStyleOptionButton ButtonOption(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    return opt;
}

// What a checkable cell needs across, its check box and margins included: the item delegate's
// own measure.
int CheckableCellNeed(const QAbstractItemView* v, const QModelIndex& index) {
    // The decoration size falls back to 16x16 when the view has no valid icon size, so that the
    // delegate still reserves room for an icon.
    QStyleOptionViewItem opt;
    opt.initFrom(v);
    opt.widget = v;
    opt.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(16, 16);
    return v->itemDelegateForIndex(index)->sizeHint(opt, index).width();
}

// Gives for example "QPushButton #ok"; the " #name" part appears only when the object name is set.
std::string Describe(const QWidget* w) {
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += " #" + w->objectName().toStdString();
    return s;
}

// Newlines become spaces so that a fault stays on one line. A text longer than 40 characters is
// cut to 37 plus "...", so a quote never holds more than 40.
std::string Quote(const QString& text) {
    QString t = text;
    t.replace('\n', ' ');
    if (t.size() > 40) t = t.left(37) + "...";
    return "'" + t.toStdString() + "'";
}

// A file or folder's path, as a box shows it: from the root or from the home folder.
bool IsPath(const QString& text) { return text.startsWith('/') || text.startsWith("~/"); }

// Text as drawn: without the mnemonic marks.
QString Shown(const QString& text) {
    // Each '&' is dropped and the character after it kept, so "&Save" gives "Save" and "A&&B"
    // gives "A&B". A '&' at the very end stays, because no character follows it.
    QString t;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&') {
                t += text[i];
                continue;
            }
        }
        t += text[i];
    }
    return t;
}

// Only the top-left corner is mapped and the size is kept as it is.
QRect ToWindow(const QWidget* w, const QWidget& window, const QRect& r) {
    return QRect(w->mapTo(&window, r.topLeft()), r.size());
}

// True also when a and `of` are the same widget, since the walk starts at `of` itself.
bool IsAncestor(const QWidget* a, const QWidget* of) {
    for (const QWidget* p = of; p != nullptr; p = p->parentWidget())
        if (p == a) return true;
    return false;
}

// Whether w is the viewport of a scroll view (its rows scroll out of sight).
bool IsViewport(const QWidget* w) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area != nullptr && area->viewport() == w;
}

// Whether w belongs to a window of its own inside `window` (a dialog or menu it owns).
bool InOtherWindow(const QWidget* w, const QWidget& window) {
    // The walk stops at `window`, so the window itself never counts; a child dialog or menu, whose
    // isWindow() is true, does.
    for (const QWidget* p = w; p != nullptr && p != &window; p = p->parentWidget())
        if (p->isWindow()) return true;
    return false;
}

class Collector {
public:
    Collector(const QWidget& window, std::vector<std::string>& faults)
        : m_window(window), m_faults(faults) {}

    // Rects are turned into window coordinates at once, so that Check can compare texts owned by
    // different widgets.
    void Add(const QWidget* owner, const std::string& name, QRect ink, QRect room, bool scrolls) {
        m_found.push_back({name, owner, ToWindow(owner, m_window, ink),
                           ToWindow(owner, m_window, room), scrolls});
    }
    void Fault(const std::string& text) { m_faults.push_back(text); }

    // A text that needs `need` pixels across in a room `room` wide.
    void Fits(const std::string& name, int need, const QRect& room) {
        // Only the width is compared, and a text that needs exactly the room's width fits.
        if (need > room.width())
            Fault(name + ": needs " + std::to_string(need) + " px, has " +
                  std::to_string(room.width()));
    }

    void Label(const QLabel* l) {
        // Empty labels and labels showing a pixmap have no text to measure.
        if (l->text().isEmpty() || (!l->pixmap().isNull())) return;
        QString text = l->text();
        // Rich text is measured as its plain text, so that tags add no width. Mnemonic marks are
        // stripped only when a buddy is set, because a label without a buddy shows '&' as it is.
        if (l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument doc;
            doc.setHtml(text);
            text = doc.toPlainText();
        } else if (l->buddy() != nullptr) {
            text = Shown(text);
        }
        const QFontMetrics fm = l->fontMetrics();
        // The room is the contents rect less the margin on each side, then less the indent, which
        // is taken from the left only.
        QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->indent() > 0) room.adjust(l->indent(), 0, 0, 0);
        int flags = static_cast<int>(l->alignment());
        if (l->wordWrap()) flags |= Qt::TextWordWrap;
        // With the alignment flags and, when wrapping, TextWordWrap, the bounding rect gives the
        // height a wrapped text needs at the room's width.
        const QRect ink = fm.boundingRect(room, flags, text);
        const std::string name = "label " + Quote(text) + " (" + Describe(l) + ")";
        // A wrapped label can only run out of height. An unwrapped one is checked for width, and
        // for height with one pixel of slack.
        if (l->wordWrap()) {
            if (ink.height() > room.height())
                Fault(name + ": needs " + std::to_string(ink.height()) + " px high, has " +
                      std::to_string(room.height()));
        } else {
            Fits(name, ink.width(), room);
            if (ink.height() > room.height() + 1)
                Fault(name + ": needs " + std::to_string(ink.height()) + " px high, has " +
                      std::to_string(room.height()));
        }
        // The ink is clipped to the label's own rect, so that an overflow already reported by Fits
        // is not reported again by Check as cut by the label.
        Add(l, name, ink.intersected(l->rect()), room, false);
    }

    void Button(const QAbstractButton* b) {
        // Buttons with no text, such as icon-only ones, are skipped.
        const QString text = Shown(b->text());
        if (text.isEmpty()) return;
        const QFontMetrics fm = b->fontMetrics();
        const std::string name = "button " + Quote(text) + " (" + Describe(b) + ")";
        QRect room;
        int align = Qt::AlignCenter;
        if (auto* p = qobject_cast<const QPushButton*>(b)) {
            QStyleOptionButton opt = ButtonOption(p);
            // The default-button feature changes the style's margins, so without it the contents
            // rect could come out wider than the button really draws.
            if (p->isDefault() || p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            // An icon takes its width plus 4 pixels from the left of the text's room.
            if (!b->icon().isNull()) room.adjust(b->iconSize().width() + 4, 0, 0, 0);
        } else if (auto* r = qobject_cast<const QRadioButton*>(b)) {
            const QStyleOptionButton opt = ButtonOption(r);
            room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (auto* c = qobject_cast<const QCheckBox*>(b)) {
            const QStyleOptionButton opt = ButtonOption(c);
            room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (auto* t = qobject_cast<const QToolButton*>(b)) {
            // Icon-only tool buttons show no text. The tool bar's extension button is judged by
            // ToolBar instead.
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull()) return;
            if (t->objectName() == "qt_toolbar_ext_button") return;
            // A tool button's own measure of what it needs.
            if (t->width() < t->sizeHint().width())
                Fault(name + ": needs " + std::to_string(t->sizeHint().width()) + " px, has " +
                      std::to_string(t->width()));
            // The tool button's whole rect becomes the room, because its size hint was already
            // checked above.
            room = t->rect();
        } else {
            room = b->rect();
        }
        const QRect ink = fm.boundingRect(room, align, text);
        // The text's advance is compared with the room's width; the ink rect is used only to place
        // the text for Check.
        Fits(name, fm.horizontalAdvance(text), room);
        Add(b, name, ink.intersected(b->rect()), room, false);
    }

    void GroupBox(const QGroupBox* g) {
        if (g->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
        // The style places the title where it will paint it; the title is faulted when it reaches
        // outside the box, and its need is given as label.right() + 1.
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                       QStyle::SC_GroupBoxLabel, g);
        const std::string name = "group box " + Quote(Shown(g->title())) + " (" + Describe(g) + ")";
        if (!g->rect().contains(label))
            Fault(name + ": its title needs " + std::to_string(label.right() + 1) + " px, has " +
                  std::to_string(g->width()));
        Add(g, name, label.intersected(g->rect()), g->rect(), false);
    }

    void LineEdit(const QLineEdit* e) {
        // Empty edits and edits that do not show their text as typed (password and no-echo modes)
        // are skipped.
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // The frame width changes the style's contents rect, so it is set only when the edit has a
        // frame.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        // The room loses the edit's text margins and a further 2 pixels at each side.
        room = room.marginsRemoved(e->textMargins()).adjusted(2, 0, -2, 0);  // the edit's margin
        const QFontMetrics fm = e->fontMetrics();
        const std::string name = "edit " + Quote(e->text()) + " (" + Describe(e) + ")";
        // A path scrolls in its box: how much of it shows depends on where the user's folders
        // lie, not on the dialog.
        if (!IsPath(e->text())) Fits(name, fm.horizontalAdvance(e->text()), room);
        const QRect ink = fm.boundingRect(room, static_cast<int>(e->alignment()), e->text());
        Add(e, name, ink.intersected(room), room, false);
    }

    // Every item is checked, not only the current one, because any item may be shown once chosen;
    // an item with an icon needs the icon's width plus 4 more.
    void ComboBox(const QComboBox* c) {
        if (c->count() == 0) return;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        opt.subControls = QStyle::SC_All;
        opt.currentText = c->currentText();
        QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm = c->fontMetrics();
        for (int i = 0; i < c->count(); ++i) {
            const QString text = c->itemText(i);
            int need = fm.horizontalAdvance(text);
            if (!c->itemIcon(i).isNull()) need += c->iconSize().width() + 4;
            Fits("drop-down item " + Quote(text) + " (" + Describe(c) + ")", need, room);
        }
        // Only a non-editable combo's current text is kept for Check; an editable combo's text
        // lies in its line edit, a child that the loop visits on its own.
        if (!c->isEditable() && !c->currentText().isEmpty()) {
            const QRect ink = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter,
                                              c->currentText());
            Add(c, "drop-down " + Quote(c->currentText()) + " (" + Describe(c) + ")",
                ink.intersected(room), room, false);
        }
    }

    void ItemView(const QAbstractItemView* v) {
        const QAbstractItemModel* model = v->model();
        if (model == nullptr) return;
        const QWidget* port = v->viewport();
        const QFontMetrics fm = v->fontMetrics();
        // The focus frame's horizontal margin plus one pixel is left on each side of a cell's
        // text.
        const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        const auto* tree = qobject_cast<const QTreeView*>(v);
        // Only the rows right under the root index are checked, at most 400 of them.
        const int rows = std::min(model->rowCount(v->rootIndex()), 400);
        const int cols = model->columnCount(v->rootIndex());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QModelIndex index = model->index(r, c, v->rootIndex());
                const QRect cell = v->visualRect(index);
                if (!cell.isValid() || cell.isEmpty()) continue;  // a hidden column
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                // For example, a text 60 px wide with a margin of 3 needs 66; with an icon and an
                // icon size 16 wide it needs 86, and with no valid icon size 20 is added instead.
                int need = fm.horizontalAdvance(text) + 2 * margin;
                if (!index.data(Qt::DecorationRole).isNull())
                    need += v->iconSize().isValid() ? v->iconSize().width() + 4 : 20;
                // The delegate's own measure wins when it is larger, because the check box is not
                // counted above.
                if (index.data(Qt::CheckStateRole).isValid())
                    need = std::max(need, CheckableCellNeed(v, index));
                const std::string name = "cell " + Quote(text) + " (" + Describe(v) + ")";
                Fits(name, need, cell);
                // The ink starts one margin in from the cell's left and is no wider than the cell.
                // It is kept on the viewport, marked as scrolling, so that a row scrolled out of
                // sight is not faulted as cut.
                const QRect ink(cell.left() + margin, cell.top(),
                                std::min(need - 2 * margin, cell.width()), cell.height());
                Add(port, name, ink, cell, true);
            }
        // Only a table's horizontal header and a tree's header are checked.
        const QHeaderView* headers[] = {nullptr, nullptr};
        if (auto* t = qobject_cast<const QTableView*>(v)) headers[0] = t->horizontalHeader();
        if (tree != nullptr) headers[1] = tree->header();
        for (const QHeaderView* h : headers) {
            if (h == nullptr || !h->isVisible()) continue;
            const int hm = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s)) continue;
                const QString text = model->headerData(s, Qt::Horizontal).toString();
                if (text.isEmpty()) continue;
                // The section's rect is in the header viewport's coordinates, which is why the
                // section is kept on h->viewport().
                const QRect sec(h->sectionViewportPosition(s), 0, h->sectionSize(s), h->height());
                const int need = h->fontMetrics().horizontalAdvance(text) + 2 * hm;
                const std::string name = "column heading " + Quote(text) + " (" + Describe(v) + ")";
                Fits(name, need, sec);
                const QRect ink(sec.left() + hm, sec.top(), std::min(need - 2 * hm, sec.width()),
                                sec.height());
                Add(h->viewport(), name, ink, sec, false);
            }
        }
    }

    // The extension button shows only when the tool bar cannot fit all its buttons, so a visible
    // one is the fault.
    void ToolBar(const QToolBar* t) {
        for (const QToolButton* b : t->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->objectName() == "qt_toolbar_ext_button" && b->isVisibleTo(&m_window))
                Fault("tool bar (" + Describe(t) + "): its buttons do not all fit, " +
                      std::to_string(t->width()) + " px wide");
    }

    // Texts painted by a widget itself come from the caller. Each is faulted when its ink is not
    // inside its room, and kept as scrolling like a view's rows.
    void Drawn(const DrawnTexts& d) {
        for (const DrawnText& t : d.texts) {
            const std::string name = "drawn text " + Quote(QString::fromStdString(t.text)) +
                                     " (" + Describe(d.widget) + ")";
            if (!t.room.contains(t.ink))
                Fault(name + ": needs " + std::to_string(t.ink.width()) + " x " +
                      std::to_string(t.ink.height()) + " px, its cell is " +
                      std::to_string(t.room.width()) + " x " + std::to_string(t.room.height()));
            Add(d.widget, name, t.ink, t.room, true);
        }
    }

    // Texts cut by the edge of the window or of a widget they lie in, texts over texts, and
    // texts under another control.
    void Check() {
        // The walk goes from the owner up to the window, and the first rect that does not wholly
        // hold the ink decides. If the ink lies inside horizontally in a scrolling owner or
        // viewport, it is a row scrolled away; otherwise it is a cut. Either way the text is left
        // out of the later checks.
        std::vector<const Found*> shown;
        for (const Found& f : m_found) {
            bool away = false;
            for (const QWidget* p = f.owner; p != nullptr; p = p->parentWidget()) {
                const QRect clip = ToWindow(p, m_window, p->rect());
                if (!clip.contains(f.ink)) {
                    const bool across = f.ink.left() >= clip.left() && f.ink.right() <= clip.right();
                    if (across && f.scrolls && (IsViewport(p) || p == f.owner)) {
                        away = true;  // a row scrolled out of sight
                        break;
                    }
                    Fault(f.name + ": cut by the edge of " +
                          (p == &m_window ? std::string("the window") : Describe(p)));
                    away = true;
                    break;
                }
                // The walk stops at the window, so widgets above the window never clip.
                if (p == &m_window) break;
            }
            if (!away) shown.push_back(&f);
        }
        // Each pair of texts still shown is compared once.
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i]->ink.intersects(shown[j]->ink))
                    Fault(shown[i]->name + " overlaps " + shown[j]->name);
        for (const Found* f : shown)
            for (const QWidget* w : m_controls) {
                // A control on the owner's own line of ancestors is skipped either way: a button's
                // own text, or a group box title above its buttons.
                if (IsAncestor(w, f->owner) || IsAncestor(f->owner, w)) continue;
                if (ToWindow(w, m_window, w->rect()).intersects(f->ink))
                    Fault(f->name + " is covered by " + Describe(w));
            }
    }

    void AddControl(const QWidget* w) { m_controls.push_back(w); }

private:
    const QWidget& m_window;
    std::vector<std::string>& m_faults;
    std::vector<Found> m_found;
    std::vector<const QWidget*> m_controls;  // widgets that paint over what lies beneath them
};

}  // namespace

std::vector<std::string> TextGeometryFaults(const QWidget& window,
                                            const std::vector<DrawnTexts>& drawn) {
    std::vector<std::string> faults;
    Collector c(window, faults);
    // The window comes first, then every descendant that findChildren finds at any depth.
    std::vector<const QWidget*> widgets{&window};
    for (const QWidget* w : window.findChildren<QWidget*>()) widgets.push_back(w);
    for (const QWidget* w : widgets) {
        if (w != &window && (InOtherWindow(w, window) || !w->isVisibleTo(&window))) continue;
        // Only the first kind that matches handles a widget; check boxes, radio buttons and tool
        // buttons all match QAbstractButton.
        if (auto* l = qobject_cast<const QLabel*>(w)) c.Label(l);
        else if (auto* b = qobject_cast<const QAbstractButton*>(w)) c.Button(b);
        else if (auto* e = qobject_cast<const QLineEdit*>(w)) c.LineEdit(e);
        else if (auto* cb = qobject_cast<const QComboBox*>(w)) c.ComboBox(cb);
        else if (auto* g = qobject_cast<const QGroupBox*>(w)) c.GroupBox(g);
        else if (auto* v = qobject_cast<const QAbstractItemView*>(w)) c.ItemView(v);
        else if (auto* t = qobject_cast<const QToolBar*>(w)) c.ToolBar(t);
        // Buttons, edits, drop-downs, spin boxes and scroll areas (item views included) can cover
        // texts; the window itself and the tool bar's extension button are not counted.
        if (w != &window &&
            (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
             qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
             qobject_cast<const QAbstractScrollArea*>(w)) &&
            w->objectName() != "qt_toolbar_ext_button")
            c.AddControl(w);
    }
    // Texts drawn by widgets are added after all the widgets, and any with no widget are skipped.
    for (const DrawnTexts& d : drawn)
        if (d.widget != nullptr) c.Drawn(d);
    c.Check();
    return faults;
}
