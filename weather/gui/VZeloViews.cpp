/*
 * Holds the two panes of the weather-file service window. The tree view owns the WeatherCatalogue,
 * reads zlx.ini into a drag-only tree and then has the list view load the saved selection. The
 * list view takes products dragged from that same tree, adds them to the catalogue's selection and
 * shows them with a download tick box. The adapters let the catalogue create tree items and list
 * rows without knowing the widgets. The list's row i is taken as the selection's entry i by the
 * remove and tick-collecting code.
 */
#include "VZeloViews.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "DataFolder.h"
#include "DialogControls.h"
#include "TransferLibrary.h"
#include "VZeloMainFrame.h"

namespace {

// Set only on product items; folders leave it null, which is how the expand and collapse handlers
// tell them apart.
constexpr int kKeyRole = Qt::UserRole + 1;

// The tree's three pictures: a closed folder, an open folder, a product.
QIcon Picture(int index) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 70, 20));
    if (index == 2) {
        p.setBrush(QColor(245, 245, 245));
        p.drawRect(3, 1, 10, 13);
        p.setPen(QColor(40, 90, 170));
        for (int y = 4; y <= 11; y += 3) p.drawLine(5, y, 11, y);
    } else {
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 5, 2);
        if (index == 1) {
            p.setBrush(QColor(250, 220, 120));
            p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        }
    }
    return QIcon(pixmap);
}

// The tree: products can be dragged (a copy carrying their key); nothing is dropped on it.
class CatalogueTreeWidget : public QTreeWidget {
public:
    explicit CatalogueTreeWidget(VZeloTreeView& view) : m_view(view) {
        setHeaderHidden(true);
        setRootIsDecorated(true);
        setDragEnabled(true);
        setAcceptDrops(false);
        setDragDropMode(QAbstractItemView::DragOnly);
        setSelectionMode(QAbstractItemView::SingleSelection);
        connect(this, &QTreeWidget::itemExpanded, this,
                [](QTreeWidgetItem* i) { if (i->data(0, kKeyRole).isNull()) i->setIcon(0, Picture(1)); });
        connect(this, &QTreeWidget::itemCollapsed, this,
                [](QTreeWidgetItem* i) { if (i->data(0, kKeyRole).isNull()) i->setIcon(0, Picture(0)); });
    }

protected:
    void startDrag(Qt::DropActions) override {
        // Only an item that maps to a product yields data, so the key is the only thing a drag
        // carries.
        QMimeData* data = m_view.DragData(currentItem());
        if (data == nullptr) return;  // folders stay where they are
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(Picture(2).pixmap(16, 16));
        drag->setHotSpot(QPoint(8, 8));
        drag->exec(Qt::CopyAction);
    }

private:
    VZeloTreeView& m_view;
};

class TreeAdapter : public CatalogueTree {
public:
    explicit TreeAdapter(QTreeWidget* tree) : m_tree(tree) {}
    Item InsertItem(Item parent, const std::string& text, int image, int) override {
        // The catalogue's item handles are the tree item pointers themselves, which lets ProductOf
        // cast them back. A null parent makes a top-level item.
        auto* p = reinterpret_cast<QTreeWidgetItem*>(parent);
        auto* item = p != nullptr ? new QTreeWidgetItem(p) : new QTreeWidgetItem(m_tree);
        item->setText(0, QString::fromStdString(text));
        item->setIcon(0, Picture(image));
        return reinterpret_cast<Item>(item);
    }

private:
    QTreeWidget* m_tree;
};

// The list: report style with check boxes; takes products dragged from its own window's tree.
class SelectionListWidget : public QTreeWidget {
public:
    explicit SelectionListWidget(VZeloListView& view) : m_view(view) {
        setRootIsDecorated(false);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    // Only the key format from this window's own tree is accepted, so drags from elsewhere,
    // including another service window's tree, are refused.
    bool Ours(const QDropEvent* e) const { return m_view.AcceptsDrop(e->mimeData(), e->source()); }
    // A copy of a product from the window's own tree is taken; nothing else.
    void Consider(QDropEvent* e) const {
        if (Ours(e)) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
    }
    void dragEnterEvent(QDragEnterEvent* e) override { Consider(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { Consider(e); }
    void dropEvent(QDropEvent* e) override {
        if (!Ours(e)) {
            e->ignore();
            return;
        }
        bool ok = false;
        const uint32_t key = e->mimeData()->data(kCatalogueKeyMime).toUInt(&ok);
        // A payload that does not parse as a number adds nothing, but the drop is still accepted
        // as a copy.
        if (ok) m_view.DropProduct(key);
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }

private:
    VZeloListView& m_view;
};

class ListAdapter : public SelectionList {
public:
    explicit ListAdapter(QTreeWidget* list) : m_list(list) {}
    void InsertTop(const std::vector<std::string>& columns, bool checked) override {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            item->setText(c, QString::fromStdString(columns[static_cast<std::size_t>(c)]));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        // Each new row goes to the top of the list.
        m_list->insertTopLevelItem(0, item);
    }

private:
    QTreeWidget* m_list;
};

void Fill(QWidget* view, QWidget* child) {
    auto* layout = new QVBoxLayout(view);
    // With no margins, the child widget fills the view exactly.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

}  // namespace

VZeloTreeView::VZeloTreeView(TransferLibrary* library)
    : m_catalogue(std::make_unique<WeatherCatalogue>(library != nullptr ? *library
                                                                        : ProgramTransferLibrary())),
      m_tree(new CatalogueTreeWidget(*this)) {
    setObjectName(QStringLiteral("zeloTree"));
    Fill(this, m_tree);
    resize(250, 100);
}

VZeloTreeView::~VZeloTreeView() = default;

const ProductRow* VZeloTreeView::ProductOf(QTreeWidgetItem* item) const {
    if (item == nullptr) return nullptr;
    return m_catalogue->FindByItem(reinterpret_cast<CatalogueTree::Item>(item));
}

QMimeData* VZeloTreeView::DragData(QTreeWidgetItem* item) const {
    const ProductRow* row = ProductOf(item);
    if (row == nullptr) return nullptr;
    auto* data = new QMimeData;
    data->setData(kCatalogueKeyMime, QByteArray::number(row->key));
    return data;
}

void VZeloTreeView::OnInitialUpdate() {
    View::OnInitialUpdate();
    m_tree->setIconSize(QSize(16, 16));
    TreeAdapter adapter(m_tree);
    // Products are tagged with their key only after a read that returns non-zero; on any other
    // result the tree stays as the read left it.
    if (m_catalogue->Read(adapter, DataFile("zlx.ini")) != 0) {
        // Products show their description as their tip; folders show none.
        for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it)
            if (const ProductRow* row = ProductOf(*it)) {
                (*it)->setData(0, kKeyRole, row->key);
                (*it)->setToolTip(0, QString::fromStdString(row->description));
            }
    }
    // The list fills itself from the selection file once the catalogue is read.
    if (m_listView != nullptr) m_listView->OnInitialUpdate();
}

void VZeloTreeView::OnDestroy() {
    // Guarded so that a second close cannot collect and save twice.
    if (m_destroyed) return;
    m_destroyed = true;
    // The ticks are collected before the save, so the saved selection records them.
    if (m_listView != nullptr) m_listView->CollectChecks();
    // Only a loaded catalogue writes ZelorList.txt.
    if (m_catalogue->Loaded()) m_catalogue->SaveSelection(DataFile("ZelorList.txt"));
}

VZeloListView::VZeloListView(VZeloTreeView& tree)
    : m_treeView(tree), m_list(new SelectionListWidget(*this)) {
    setObjectName(QStringLiteral("zeloList"));
    Fill(this, m_list);
    resize(100, 100);
}

void VZeloListView::OnInitialUpdate() {
    m_list->setHeaderLabels({"Download", "Product", "Type", "Price", "Size", "Compression",
                             "Description"});
    // With no stretched last column, the header length is the columns' true total, which the
    // widening below relies on.
    m_list->header()->setStretchLastSection(false);
    ListAdapter adapter(m_list);
    m_treeView.Catalogue().LoadSelection(adapter, DataFile("ZelorList.txt"));
    FitColumns();
}

void VZeloListView::FitColumns() {
    FitColumnsToContents(m_list);
    // The window grows to show every column (beside the list's frame and a scroll bar) rather
    // than cut them: at a large desktop font, and when a wider product is dropped into it.
    if (auto* frame = dynamic_cast<VZeloMainFrame*>(GetParentFrame()))
        frame->WidenList(m_list->header()->length() + 2 * m_list->frameWidth() +
                         m_list->verticalScrollBar()->sizeHint().width());
}

bool VZeloListView::AcceptsDrop(const QMimeData* data, const QObject* source) const {
    return data != nullptr && data->hasFormat(kCatalogueKeyMime) && source != nullptr &&
           source == m_treeView.Tree();
}

bool VZeloListView::DropProduct(uint32_t key) {
    WeatherCatalogue& catalogue = m_treeView.Catalogue();
    const ProductRow* row = catalogue.FindByKey(key);
    // A product that is unknown or already selected is refused, so the list never shows it twice.
    if (row == nullptr || catalogue.IsSelected(*row)) return false;
    catalogue.AddSelected(*row);
    ListAdapter(m_list).InsertTop(SelectionColumns(*row), true);
    FitColumns();
    return true;
}

void VZeloListView::OnRemove() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (item == nullptr) return;
    // Only top-level rows count; the row's position is the index passed to the catalogue's
    // selection.
    const int index = m_list->indexOfTopLevelItem(item);
    if (index < 0) return;
    m_treeView.Catalogue().RemoveSelected(index);
    delete m_list->takeTopLevelItem(index);
    FitColumns();
}

void VZeloListView::CollectChecks() {
    WeatherCatalogue& catalogue = m_treeView.Catalogue();
    // Only as many rows as both the list and the selection hold are copied, so a length mismatch
    // cannot index past either.
    const int n = std::min<int>(m_list->topLevelItemCount(),
                                static_cast<int>(catalogue.Selection().size()));
    for (int i = 0; i < n; ++i)
        catalogue.SetTicked(i, m_list->topLevelItem(i)->checkState(0) == Qt::Checked);
}
