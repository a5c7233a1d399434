/*
 * Builds the marks editor: a combo box of the waypoint document's areas, a grid over the marks of
 * the chosen area, and buttons for areas and rows. List index i stands for m_doc.areas[i + 1] in
 * every method here, so area 0 is never shown. Each change of area swaps in a WaypointGridModel
 * that edits that area's items in place through the document. The document holds one clipboard for
 * an area and one for a mark. UpdateControls runs after every grid action to enable the buttons;
 * accept writes the file only when the document is modified, and reject asks first.
 */
#include "EditMarksDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataFolder.h"
#include "DialogButtons.h"
#include "GridEditView.h"
#include "Position.h"
#include "UiServices.h"
#include "WaypointStore.h"

// The marks of one area as the grid shows them.
class WaypointGridModel : public GridModel {
public:
    // Holds references to the document and to one area; the dialog detaches the model from the
    // grid before it cuts or pastes areas.
    WaypointGridModel(VEdWayDc& doc, WaypointArea& area) : m_doc(doc), m_area(area) {}
    int RecordCount() const override { return static_cast<int>(m_area.items.size()); }
    QString Text(int record, int column) const override {
        // Records are indices into area.items; the grid asks only for 0 to RecordCount() - 1.
        const WaypointItem& item = *m_area.items[static_cast<std::size_t>(record)];
        // Columns 2 and 3 are both formatted from the item's lat and lon through position; column
        // 3 and any higher one show the longitude.
        position p(item.lat, item.lon);
        switch (column) {
            case 0: return QString::fromStdString(item.name);
            case 1: return QString::fromStdString(item.code);
            case 2: return QString::fromLatin1(p.LatitudeText());
            default: return QString::fromLatin1(p.LongitudeText());
        }
    }
    void SetText(int record, int column, const QString& text) override {
        WaypointItem& item = *m_area.items[static_cast<std::size_t>(record)];
        const std::string t = text.toStdString();
        switch (column) {
            // Each column hands the raw text to its own document setter; column 3 and any higher
            // one set the longitude.
            case 0: m_doc.SetName(item, t); break;
            case 1: m_doc.SetCode(item, t); break;
            case 2: m_doc.SetLatitude(item, t); break;
            default: m_doc.SetLongitude(item, t); break;
        }
    }
    bool Insert(int record, bool fromClipboard) override {
        // Moving out of itemClipboard leaves it null, so a cut mark pastes once. With an empty
        // clipboard the item is null and the insert is refused without marking the document
        // modified.
        std::unique_ptr<WaypointItem> item =
            fromClipboard ? std::move(m_doc.itemClipboard) : VEdWayDc::NewItem();
        if (!item) return false;
        m_doc.modified = true;
        // record may equal the item count, which appends the mark; this is the trailing row's
        // case.
        m_area.items.insert(m_area.items.begin() + record, std::move(item));
        return true;
    }
    bool Cut(int record) override {
        m_doc.modified = true;
        // The cut mark replaces, and so destroys, any mark already on the clipboard; the erase
        // then removes the emptied slot.
        m_doc.itemClipboard = std::move(m_area.items[static_cast<std::size_t>(record)]);
        m_area.items.erase(m_area.items.begin() + record);
        return true;
    }

private:
    VEdWayDc& m_doc;
    WaypointArea& m_area;
};


// The edit carries kIdName as its object name, which is how Name() finds it again; the length
// limit caps typed names at 10 characters.
WaypointAreaDialog::WaypointAreaDialog(const std::string& name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Waypoint Area"));
    auto* edit = new QLineEdit(QString::fromStdString(name), this);
    edit->setObjectName(QString::number(kIdName));
    edit->setMaxLength(10);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter a new waypoint area name"), this));
    layout->addWidget(edit);
    layout->addWidget(OkCancelButtons(this));
}

std::string WaypointAreaDialog::Name() const {
    return findChild<QLineEdit*>(QString::number(kIdName))->text().toStdString();
}

EditMarksDialog::EditMarksDialog(std::filesystem::path file, QWidget* parent)
    : QDialog(parent), m_file(std::move(file)) {
    setWindowTitle(QStringLiteral("Edit Marks"));
    // The default name prompt. It returns nullopt when the area dialog is not accepted, and
    // callers treat that like an empty name.
    askAreaName = [this](const std::string& initial) -> std::optional<std::string> {
        WaypointAreaDialog dlg(initial, this);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.Name();
    };

    // The bar with the area list.
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Waypoint area"), this));
    m_areas = new QComboBox(this);
    m_areas->setObjectName(QString::number(kIdAreas));
    bar->addWidget(m_areas, 1);
    auto* areaNew = EditorButton(this, kIdAreaNew, "&new...");
    auto* areaCut = EditorButton(this, kIdAreaCut, "&cut");
    auto* areaPaste = EditorButton(this, kIdAreaPaste, "&paste");
    auto* areaRename = EditorButton(this, kIdAreaRename, "&rename...");
    for (auto* b : {areaNew, areaCut, areaPaste, areaRename}) bar->addWidget(b);

    // Column widths and edit limits: name 14 wide with 10 characters, hidden while edited; code 5
    // and 3; latitude 11 and 10; longitude 12 and 11. The fixed size keeps the grid at its 10-row
    // hint.
    m_grid = new GridEditView({{14, 10, true}, {5, 3}, {11, 10}, {12, 11}}, this);
    m_grid->setObjectName(QString::number(kIdGrid));
    m_grid->setFixedSize(m_grid->sizeHint());

    auto* labels = new QHBoxLayout;
    // The header labels line up with the columns: 3w skips the selector, the names label spans
    // name, gap and code (14 + 1 + 5 = 20 widths), and the latitude label spans its column and gap
    // (11 + 1 = 12).
    const int w = m_grid->CharWidth();
    auto* names = new QLabel(QStringLiteral("names"), this);
    names->setFixedWidth(20 * w);
    auto* lat = new QLabel(QStringLiteral("latitude"), this);
    lat->setFixedWidth(12 * w);
    labels->addSpacing(3 * w);
    labels->addWidget(names);
    labels->addWidget(lat);
    labels->addWidget(new QLabel(QStringLiteral("longitude"), this));
    labels->addStretch();

    auto* rows = new QVBoxLayout;
    rows->addWidget(EditorButton(this, kIdNew, "n&ew ..."));
    rows->addWidget(EditorButton(this, kIdCut, "c&ut"));
    rows->addWidget(EditorButton(this, kIdPaste, "p&aste"));
    rows->addStretch();
    rows->addWidget(OkCancelButtons(this));

    auto* grid = new QGridLayout(this);
    grid->addLayout(bar, 0, 0, 1, 2);
    grid->addLayout(labels, 1, 0);
    grid->addWidget(m_grid, 2, 0);
    grid->addLayout(rows, 2, 1);

    connect(m_areas, &QComboBox::currentIndexChanged, this, [this] { OnAreaChoice(); });
    connect(areaNew, &QPushButton::clicked, this, [this] { OnAreaNew(); });
    connect(areaRename, &QPushButton::clicked, this, [this] { OnAreaRename(); });
    connect(areaCut, &QPushButton::clicked, this, [this] { OnAreaCut(); });
    connect(areaPaste, &QPushButton::clicked, this, [this] { OnAreaPaste(); });
    // The row buttons are found again by the numbers EditorButton gave them, and the grid calls
    // UpdateControls after each of its actions.
    m_grid->ConnectRowButtons(findChild<QPushButton*>(QString::number(kIdNew)),
                              findChild<QPushButton*>(QString::number(kIdCut)),
                              findChild<QPushButton*>(QString::number(kIdPaste)));
    m_grid->SetChanged([this] { UpdateControls(); });

    // Signals are blocked while filling, so OnAreaChoice does not run once per item. The combo
    // box's own pick of its first item sends nothing either, so the choice is set and OnAreaChoice
    // is called explicitly. That call also covers an empty list, where the index is -1.
    m_doc.ReadWaypointFile(m_file);
    {
        const QSignalBlocker block(m_areas);
        for (std::size_t i = 1; i < m_doc.areas.size(); ++i)
            m_areas->addItem(QString::fromStdString(m_doc.areas[i]->name));
    }
    m_areas->setCurrentIndex(m_areas->count() > 0 ? 0 : -1);
    OnAreaChoice();
    // Reading the file and making the first choice do not count as changes, so closing at once
    // does not prompt.
    m_doc.modified = false;
}

// Members such as m_model are destroyed before the QWidget base deletes the child grid, so the
// grid is detached from the model first.
EditMarksDialog::~EditMarksDialog() { m_grid->SetModel(nullptr); }

void EditMarksDialog::OnAreaChoice() {
    // Maps the list index to the document: index 0 is areas[1]. An index of -1, or one with no
    // matching area, gives no area and an empty grid.
    const int index = m_areas->currentIndex();
    m_area = index >= 0 && static_cast<std::size_t>(index) + 1 < m_doc.areas.size()
                 ? m_doc.areas[static_cast<std::size_t>(index) + 1].get()
                 : nullptr;
    // The grid lets go of the old model before the assignment below destroys it. With a null
    // model, the grid's BuildRows does not write an open edit's text.
    m_grid->SetModel(nullptr);
    m_model = m_area != nullptr ? std::make_unique<WaypointGridModel>(m_doc, *m_area) : nullptr;
    m_grid->SetModel(m_model.get());
    UpdateControls();
}

void EditMarksDialog::OnAreaNew() {
    // A cancelled prompt or an empty name adds nothing. The new area is appended, so it becomes
    // the last list entry, shown under the name the document stored.
    const auto name = askAreaName("");
    if (!name || name->empty()) return;
    m_doc.NewArea(*name);
    m_areas->addItem(QString::fromStdString(m_doc.areas.back()->name));
    m_areas->setCurrentIndex(m_areas->count() - 1);
    OnAreaChoice();
}

void EditMarksDialog::OnAreaRename() {
    if (m_area == nullptr) return;
    // The prompt starts with the current name, and the list entry is then reset from the area's
    // stored name.
    const auto name = askAreaName(m_area->name);
    if (!name || name->empty()) return;
    m_doc.RenameArea(*m_area, *name);
    m_areas->setItemText(m_areas->currentIndex(), QString::fromStdString(m_area->name));
    UpdateControls();
}

void EditMarksDialog::OnAreaCut() {
    const int index = m_areas->currentIndex();
    if (index < 0) return;
    // The open edit is ended while the model still exists, so its text lands in the area before
    // the area is cut. Only then does the grid drop the model over that area.
    m_grid->EndEdit();
    m_grid->SetModel(nullptr);
    m_doc.CutArea(static_cast<std::size_t>(index) + 1);
    const QSignalBlocker block(m_areas);
    m_areas->removeItem(index);
    // The entry at the same position is chosen, or else the new last one. Cutting index 2 of 3
    // leaves 2 entries and chooses index 1; cutting the only entry gives -1 and an empty grid.
    // Signals are blocked, so OnAreaChoice runs once, explicitly.
    m_areas->setCurrentIndex(std::min(index, m_areas->count() - 1));
    OnAreaChoice();
}

void EditMarksDialog::OnAreaPaste() {
    if (!m_doc.areaClipboard) return;
    const int index = m_areas->currentIndex();
    const std::string name = m_doc.areaClipboard->name;
    m_grid->SetModel(nullptr);
    // The pasted area goes before the chosen one. With index 1 chosen it becomes document area 2
    // and list entry 1, and is chosen. With nothing chosen it is appended to both.
    m_doc.PasteArea(index >= 0 ? static_cast<std::size_t>(index) + 1 : m_doc.areas.size());
    const QSignalBlocker block(m_areas);
    const int at = index >= 0 ? index : m_areas->count();
    m_areas->insertItem(at, QString::fromStdString(name));
    m_areas->setCurrentIndex(at);
    OnAreaChoice();
}

void EditMarksDialog::UpdateControls() {
    auto enable = [this](int id, bool on) {
        findChild<QPushButton*>(QString::number(id))->setEnabled(on);
    };
    // Cut and rename of areas need a listed area; paste of an area needs a clipboard area. Row
    // buttons need a selected row. A selection exists only while rows do, and the grid builds rows
    // only with a model, so Cut needs no area check. New and Paste also check the area, and Paste
    // checks for a clipboard mark.
    const bool listed = m_areas->count() > 0;
    enable(kIdAreaCut, listed);
    enable(kIdAreaRename, listed);
    enable(kIdAreaPaste, m_doc.areaClipboard != nullptr);
    const bool row = m_grid->HasSelection();
    enable(kIdNew, m_area != nullptr && row);
    enable(kIdCut, row);
    enable(kIdPaste, m_area != nullptr && row && m_doc.itemClipboard != nullptr);
}

void EditMarksDialog::accept() {
    // The open edit is ended first so its text counts toward modified. A failed write keeps the
    // dialog open; an unmodified document closes without writing.
    m_grid->EndEdit();
    if (m_doc.modified) {
        if (!m_doc.WriteWaypointFile(m_file)) return;
        saved = true;
    }
    QDialog::accept();
}

void EditMarksDialog::reject() {
    m_grid->EndEdit();
    // The open edit is ended first, as in accept, so the prompt sees its change.
    const auto write = [this] { return m_doc.WriteWaypointFile(m_file); };
    if (!MayCloseAfterSavePrompt(m_doc.modified, "waypoints", write, saved)) return;
    QDialog::reject();
}

bool EditWaypoints(QWidget* parent) {
    EditMarksDialog dlg(g_waypointStore.WaypointTextPath(), parent);
    dlg.exec();
    // saved is set by accept or by a Yes in reject's prompt, and the store recompiles in either
    // case.
    if (!dlg.saved) return false;
    g_waypointStore.CompileWaypoints();
    g_waypointStore.RewriteRoute();
    g_waypointStore.CompileRoute();
    g_waypointStore.changedForChart = 1;
    return true;
}
