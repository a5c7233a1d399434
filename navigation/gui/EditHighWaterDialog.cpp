/*
 * Edits the high-water tables held in a VEdHWDoc read from one file: a combo chooses a port, a
 * grid edits that port's entries through HighWaterGridModel, and a date field sets the port's
 * start day. The pending date is applied whenever the port changes and before either close. OK
 * writes the file only if the document was modified, and Cancel asks before discarding changes.
 * EditHighWater reloads the tide ports only after a save.
 */
#include "EditHighWaterDialog.h"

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
#include "TideTables.h"
#include "UiServices.h"

// The high waters of one port as the grid shows them.
class HighWaterGridModel : public GridModel {
public:
    HighWaterGridModel(VEdHWDoc& doc, HighWaterPort& port) : m_doc(doc), m_port(port) {}
    int RecordCount() const override { return static_cast<int>(m_port.entries.size()); }
    // Column 0 is the entry's time and any other column its height, both as the document formats
    // them.
    QString Text(int record, int column) const override {
        const HighWaterEntry& e = *m_port.entries[static_cast<std::size_t>(record)];
        return QString::fromStdString(column == 0 ? VEdHWDoc::TimeText(e) : VEdHWDoc::HeightText(e));
    }
    void SetText(int record, int column, const QString& text) override {
        HighWaterEntry& e = *m_port.entries[static_cast<std::size_t>(record)];
        // Edits go through the document's setters instead of changing the entry directly.
        if (column == 0) m_doc.SetTime(e, text.toStdString());
        else m_doc.SetHeight(e, text.toStdString());
    }
    bool Insert(int record, bool fromClipboard) override {
        const auto at = static_cast<std::size_t>(record);
        // A paste inserts the document's clipboard entry; otherwise an empty entry goes in at the
        // row.
        return fromClipboard ? m_doc.Paste(m_port, at)
                             : m_doc.Insert(m_port, at, std::make_unique<HighWaterEntry>());
    }
    bool Cut(int record) override { return m_doc.Cut(m_port, static_cast<std::size_t>(record)); }

private:
    VEdHWDoc& m_doc;
    HighWaterPort& m_port;
};


EditHighWaterDialog::EditHighWaterDialog(std::filesystem::path file, QWidget* parent)
    : QDialog(parent), m_file(std::move(file)) {
    setWindowTitle(QStringLiteral("Edit High Water"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Reference Port"), this));
    m_ports = new QComboBox(this);
    m_ports->setObjectName(QString::number(kIdPorts));
    bar->addWidget(m_ports, 1);

    m_grid = new GridEditView({{6, 10, true}, {5, 3}}, this);
    m_grid->setObjectName(QString::number(kIdGrid));
    m_grid->setFixedSize(m_grid->sizeHint());

    m_date = new QLineEdit(this);
    m_date->setObjectName(QString::number(kIdDate));
    m_date->setMaxLength(8);
    // Room for the longest date it takes, whatever the dialog's width.
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Date"), this));
    date->addWidget(m_date);
    date->addWidget(new QLabel(QStringLiteral("yymmdd"), this));

    auto* buttons = new QVBoxLayout;
    buttons->addLayout(date);
    buttons->addWidget(EditorButton(this, kIdNew, "&new"));
    buttons->addWidget(EditorButton(this, kIdCut, "&cut"));
    buttons->addWidget(EditorButton(this, kIdPaste, "&paste"));
    buttons->addStretch();
    buttons->addWidget(OkCancelButtons(this));

    auto* layout = new QGridLayout(this);
    layout->addLayout(bar, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("HW  time   height"), this), 1, 0);
    layout->addWidget(m_grid, 2, 0);
    layout->addLayout(buttons, 2, 1);

    connect(m_ports, &QComboBox::currentIndexChanged, this, [this] { OnPortChoice(); });
    // textEdited fires only on user edits, so the setText calls in OnPortChoice do not mark the
    // date as changed.
    connect(m_date, &QLineEdit::textEdited, this, [this] { m_dateChanged = true; });
    m_grid->ConnectRowButtons(findChild<QPushButton*>(QString::number(kIdNew)),
                              findChild<QPushButton*>(QString::number(kIdCut)),
                              findChild<QPushButton*>(QString::number(kIdPaste)));
    m_grid->SetChanged([this] { UpdateControls(); });

    m_doc.Read(m_file);
    {
        // Signals are blocked while the combo is filled, so OnPortChoice runs once, below, rather
        // than once for each port.
        const QSignalBlocker block(m_ports);
        for (const auto& p : m_doc.ports) m_ports->addItem(QString::fromStdString(p->name));
    }
    m_ports->setCurrentIndex(m_ports->count() > 0 ? 0 : -1);
    OnPortChoice();
    // Opening and choosing the first port count as unmodified, so closing at once needs no save
    // prompt.
    m_doc.modified = false;
}

// The grid drops its model pointer before m_model is destroyed with the dialog.
EditHighWaterDialog::~EditHighWaterDialog() { m_grid->SetModel(nullptr); }

void EditHighWaterDialog::ApplyDate() {
    if (!m_dateChanged) return;
    m_dateChanged = false;
    // The date goes to the port still in m_port, before OnPortChoice replaces it; a rejected date
    // shows a warning and restores the port's own text.
    if (m_port == nullptr) return;
    if (!m_doc.SetDate(*m_port, m_date->text().toStdString())) {
        Ui().MessageBox("The start day must be a date as yymmdd, mmdd or dd", MB_OK | MB_ICONWARNING);
        m_date->setText(QString::fromStdString(m_port->DateText()));
    }
}

void EditHighWaterDialog::OnPortChoice() {
    ApplyDate();
    const int index = m_ports->currentIndex();
    m_port = index >= 0 && static_cast<std::size_t>(index) < m_doc.ports.size()
                 ? m_doc.ports[static_cast<std::size_t>(index)].get()
                 : nullptr;
    m_date->setText(m_port != nullptr ? QString::fromStdString(m_port->DateText()) : QString());
    // The old model is detached before m_model frees it, so the grid never holds a freed model.
    m_grid->SetModel(nullptr);
    m_model = m_port != nullptr ? std::make_unique<HighWaterGridModel>(m_doc, *m_port) : nullptr;
    m_grid->SetModel(m_model.get());
    UpdateControls();
}

void EditHighWaterDialog::UpdateControls() {
    auto enable = [this](int id, bool on) {
        findChild<QPushButton*>(QString::number(id))->setEnabled(on);
    };
    const bool row = m_port != nullptr && m_grid->HasSelection();
    const std::size_t n = m_port != nullptr ? m_port->entries.size() : 0;
    // New and paste need a selected row and fewer than kMaxEntries entries; cut keeps at least one
    // entry.
    enable(kIdNew, row && n < VEdHWDoc::kMaxEntries);
    enable(kIdCut, row && n > 1);
    enable(kIdPaste, row && m_doc.clipboard != nullptr && n < VEdHWDoc::kMaxEntries);
}

void EditHighWaterDialog::accept() {
    ApplyDate();
    m_grid->EndEdit();
    if (m_doc.modified) {
        // A failed write keeps the dialog open, and saved stays unchanged.
        if (!m_doc.Write(m_file)) return;
        saved = true;
    }
    QDialog::accept();
}

void EditHighWaterDialog::reject() {
    ApplyDate();
    m_grid->EndEdit();
    const auto write = [this] { return m_doc.Write(m_file); };
    // The dialog stays open when MayCloseAfterSavePrompt returns false.
    if (!MayCloseAfterSavePrompt(m_doc.modified, "high water tables", write, saved)) return;
    QDialog::reject();
}

bool EditHighWater(QWidget* parent) {
    EditHighWaterDialog dlg(DataFile("tides.d"), parent);
    dlg.exec();
    if (!dlg.saved) return false;
    // The tide ports are reloaded only when the file was written.
    LoadTidePorts();
    return true;
}
