#pragma once
// The two panes of the weather-file service window: the catalogue tree (left), which owns the
// catalogue, and the selection list (right). Products are dragged from the tree onto the list;
// the drag carries the product's catalogue key under a private type, and the list takes drops
// from its own window's tree only.

#include <QPointer>
#include <QMimeData>
#include <QTreeWidget>

#include <memory>

#include "View.h"
#include "WeatherCatalogue.h"

class VZeloMainFrame;
class VZeloListView;

/// The type of a dragged catalogue product: its catalogue key as decimal text.
inline constexpr char kCatalogueKeyMime[] = "application/x-veltrane-catalogue-key";

class VZeloTreeView : public View {
public:
    explicit VZeloTreeView(TransferLibrary* library = nullptr);
    ~VZeloTreeView() override;

    /// Reads "zlx.ini" of the data folder into the tree, then lets the list fill itself.
    void OnInitialUpdate() override;
    /// Before the window goes: the list's check boxes into the selection, and the selection to
    /// "ZelorList.txt" in the data folder.
    void OnDestroy();

    WeatherCatalogue& Catalogue() { return *m_catalogue; }
    QTreeWidget* Tree() const { return m_tree; }
    /// The product of a tree item, or null (folders and plain items).
    const ProductRow* ProductOf(QTreeWidgetItem* item) const;
    /// What a drag of the item carries: its product's key under kCatalogueKeyMime; null for
    /// folders and plain items, which cannot be dragged.
    QMimeData* DragData(QTreeWidgetItem* item) const;
    /// The window's list (set by the frame).
    void SetListView(VZeloListView* list) { m_listView = list; }

private:
    std::unique_ptr<WeatherCatalogue> m_catalogue;
    QPointer<VZeloListView> m_listView;
    QTreeWidget* m_tree;
    bool m_destroyed = false;
};

class VZeloListView : public View {
public:
    VZeloListView(VZeloTreeView& tree);

    /// The seven columns, then the rows of "ZelorList.txt", each column fitted to its texts.
    void OnInitialUpdate() override;
    /// The remove button: the selected row and its selection entry go.
    void OnRemove();
    /// Every row's check box into its selection entry.
    void CollectChecks();
    /// True when the list takes a drop of data from source: a catalogue key from its own
    /// window's tree, nothing else.
    bool AcceptsDrop(const QMimeData* data, const QObject* source) const;
    /// Adds a dropped product (nothing when it is selected already); true when added.
    bool DropProduct(uint32_t key);

    QTreeWidget* List() const { return m_list; }

private:
    /// Each column as wide as its heading and its widest text.
    void FitColumns();

    VZeloTreeView& m_treeView;
    QTreeWidget* m_list;
};
