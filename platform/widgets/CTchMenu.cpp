/*
 * Builds the pick list's fixed layout of a caption band, a ten-row list and a row of four keys,
 * and keeps each pick in two places: the item's order and its position in m_picked, oldest first.
 * A mouse press in the list area becomes a ClickRow on the row under the pointer, which picks or
 * unpicks and renumbers, while the paging keys move m_firstVisible. OK copies the picked items
 * into the result in m_picked order, and X clears it. Rows are painted from m_firstVisible with
 * the shared display fonts, or with fonts made for this widget when there are none.
 */
#include "CTchMenu.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

#include "DisplayFonts.h"

namespace {

constexpr int kWidth = 240;
constexpr int kCaptionH = 45;
constexpr int kRowH = 40;
constexpr int kMenuKeyH = 40;
// Display font indexes: 2 is the 20-point font, 1 the 14-point one.
constexpr int kCaptionFont = 2;
constexpr int kRowFont = 1;

}  // namespace

CTchMenu::CTchMenu(const std::string& caption, QWidget* parent)
    : QDialog(parent), m_caption(caption) {
    m_captionBox = QRect(0, 0, kWidth, kCaptionH);
    m_listArea = QRect(0, kCaptionH, kWidth, kRowsPerPage * kRowH);
    m_rowHeight = m_listArea.height() / kRowsPerPage;
    // The list runs from y 45 to 444 (ten rows of 40), so the keys start at 449 and the dialog is
    // 449 + 40 + 5 = 494 pixels high.
    const int keysTop = m_listArea.bottom() + 5;
    const int keyW = kWidth / 4;
    // Four equal keys across the 240-pixel width, each 60 wide less 2 pixels on either side, at x
    // 2, 62, 122 and 182.
    auto addKey = [&](int id, const char* text, int col) {
        auto* key = new QPushButton(QString::fromLatin1(text), this);
        key->setObjectName(QString::number(id));
        key->setAutoDefault(false);
        key->setGeometry(col * keyW + 2, keysTop, keyW - 4, kMenuKeyH);
        return key;
    };
    QPushButton* ok = addKey(kIdOk, "OK", 0);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CTchMenu::accept);
    connect(addKey(kIdCancel, "X", 1), &QPushButton::clicked, this, &CTchMenu::reject);
    m_up = addKey(kIdUp, "Up", 2);
    connect(m_up, &QPushButton::clicked, this, &CTchMenu::PageUp);
    m_down = addKey(kIdDown, "Dn", 3);
    connect(m_down, &QPushButton::clicked, this, &CTchMenu::PageDown);
    setFixedSize(kWidth, keysTop + kMenuKeyH + 5);
    setWindowTitle(QString::fromStdString(caption));
}

void CTchMenu::AddItem(int value, int order, const std::string& label) {
    m_items.emplace_back(value, order, label);
    // A row added already picked joins m_picked in the order rows are added, whatever its order
    // number.
    if (order != 0) {
        ++m_numberPicked;
        m_picked.push_back(m_items.size() - 1);
    }
    Prepare();
}

void CTchMenu::Prepare() {
    // The paging keys appear only with more than ten rows.
    const bool paging = m_items.size() > static_cast<std::size_t>(kRowsPerPage);
    m_up->setVisible(paging);
    m_down->setVisible(paging);
}

QRect CTchMenu::RowRect(int r) const {
    return QRect(m_listArea.left(), m_listArea.top() + r * m_rowHeight, m_listArea.width(),
                 m_rowHeight);
}

void CTchMenu::PageDown() {
    const int count = static_cast<int>(m_items.size());
    if (m_firstVisible + kRowsPerPage < count) {
        // With 23 rows the page moves from 0 to 10, then to 13 rather than 20, so rows 13 to 22
        // fill the last page.
        m_firstVisible = std::min(m_firstVisible + kRowsPerPage, count - kRowsPerPage);
        update();
    }
}

void CTchMenu::PageUp() {
    if (m_firstVisible > 0) {
        // From 13 this goes back to 3, not 10.
        m_firstVisible = std::max(0, m_firstVisible - kRowsPerPage);
        update();
    }
}

void CTchMenu::Unpick(std::size_t pos) {
    PickListItem& item = m_items[pos];
    const int k = item.order;
    // With orders 1, 2 and 3, unpicking 2 turns 3 into 2 and leaves two picks, so the next pick
    // gets 3.
    m_picked.erase(std::remove(m_picked.begin(), m_picked.end(), pos), m_picked.end());
    item.order = 0;
    --m_numberPicked;
    // Orders stay 1 to n without gaps.
    for (std::size_t p : m_picked)
        if (m_items[p].order > k) --m_items[p].order;
}

void CTchMenu::ClickRow(int r) {
    if (r < 0 || r >= kRowsPerPage) return;
    const int pos = m_firstVisible + r;
    if (pos >= static_cast<int>(m_items.size())) return;
    // One pick at a time: the most recent pick goes first.
    if (m_multiple == 0 && !m_picked.empty()) Unpick(m_picked.back());
    const auto p = static_cast<std::size_t>(pos);
    if (m_items[p].order != 0) {
        Unpick(p);
    } else {
        ++m_numberPicked;
        // The new pick takes the order after the current count, which keeps the orders at 1 to n.
        m_items[p].order = m_numberPicked;
        m_picked.push_back(p);
    }
    update();
}

int CTchMenu::exec() {
    // Sets the paging keys for the final row count before the dialog runs.
    Prepare();
    return QDialog::exec();
}

void CTchMenu::accept() {
    m_result.clear();
    // m_picked is oldest first, so the result comes out in picking order.
    for (std::size_t p : m_picked) m_result.push_back(m_items[p]);
    QDialog::accept();
}

void CTchMenu::reject() {
    m_picked.clear();
    m_result.clear();
    QDialog::reject();
}

void CTchMenu::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_listArea.contains(pt)) {
        // With 40-pixel rows, a press at y 130 gives (130 - 45) / 40 = row 2, which ClickRow
        // offsets by m_firstVisible.
        ClickRow((pt.y() - m_listArea.top()) / m_rowHeight);
        return;
    }
    QDialog::mousePressEvent(event);
}

void CTchMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    std::unique_ptr<DisplayFonts> own;
    // Without the program's shared fonts, fonts made for this widget serve this paint only.
    DisplayFonts* fonts = g_displayFonts.get();
    if (fonts == nullptr) {
        own = std::make_unique<DisplayFonts>(*this);
        fonts = own.get();
    }
    const QColor ink = palette().windowText().color();
    const QColor paper = palette().window().color();

    // The caption, light on dark.
    p.fillRect(m_captionBox, ink);
    p.setPen(paper);
    fonts->Select(p, kCaptionFont);
    p.drawText(m_captionBox, Qt::AlignCenter, QString::fromStdString(m_caption));
    fonts->Restore(p);

    p.setPen(ink);
    p.drawRect(m_listArea.adjusted(0, 0, -1, -1));
    fonts->Select(p, kRowFont);
    for (int i = 0; i < kRowsPerPage; ++i) {
        const int pos = m_firstVisible + i;
        if (pos >= static_cast<int>(m_items.size())) break;
        const PickListItem& item = m_items[static_cast<std::size_t>(pos)];
        const QRect row = RowRect(i);
        const bool picked = item.order != 0;
        // A picked row is filled with the ink colour, inset so the list's frame stays visible, and
        // its label is drawn in the paper colour.
        if (picked) p.fillRect(row.adjusted(1, 0, -1, -1), ink);
        p.setPen(picked ? paper : ink);
        p.drawText(row, Qt::AlignCenter, QString::fromStdString(item.label));
    }
    fonts->Restore(p);
}
