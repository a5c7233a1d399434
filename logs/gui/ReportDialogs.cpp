/*
 * Builds the report editor's dialogs: a file name prompt, an update interval prompt, a list for
 * choosing variables to log, and the frameless field picker that the text pane opens. The format
 * names and the variable names from VariableNameList fill both lists in the same order, formats
 * first. That order gives the picker its indices: row 0 cancels, rows 1 to 5 are formats, and
 * later rows are variables. The first three dialogs keep their result (name, value or entries) for
 * the caller to read after they close, while the picker hands its choice to a callback.
 */
#include "ReportDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdlib>

#include "DialogButtons.h"
#include "UiServices.h"
#include "VariableNames.h"

namespace {

// There are five formats, in the order that makes them indices 1 to 5 in the field picker.
const char* const kFormats[] = {"Pos[dddmm.mm]", "Pos[ddd.dd]", "dd/mm/yy", "mm/dd/yy", "hhmmss"};

// Finds the box's button whose object name is the id written as a number.
QPushButton* Button(QDialogButtonBox* box, int id) {
    return box->findChild<QPushButton*>(QString::number(id));
}

}  // namespace

std::vector<std::string> VariableNameList(const VariableNames& names) {
    std::vector<std::string> list;
    // The loop stops at the first number whose name is "0", so later numbers are not listed even
    // when they have names.
    for (int n = 0; n <= VariableNames::kMaxNumber; ++n) {
        const std::string name = names.NameAt(n);
        if (name == "0") break;
        list.push_back(name);
    }
    return list;
}

// ---------------------------------------------------------------- file name

FilenameDialog::FilenameDialog(const std::string& proposal, bool cancelEnabled, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Filename"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Which filename would you like to use?"), this));
    m_name = new QLineEdit(QString::fromStdString(proposal), this);
    m_name->setObjectName(QStringLiteral("1180"));
    layout->addWidget(m_name);
    auto* buttons = OkCancelButtons(this);
    Button(buttons, IDOK)->setText(QStringLiteral("&OK"));
    Button(buttons, IDCANCEL)->setText(QStringLiteral("&Cancel"));
    Button(buttons, IDCANCEL)->setEnabled(cancelEnabled);
    auto* quick = new QPushButton(QStringLiteral("&Quick Parameter Setup"), this);
    quick->setObjectName(QStringLiteral("1185"));
    buttons->addButton(quick, QDialogButtonBox::ActionRole);
    connect(quick, &QPushButton::clicked, this, [this] {
        // Quick Parameter Setup also needs a name, and it ends the dialog with kQuickSetup rather
        // than the accepted result.
        if (NameGiven()) done(kQuickSetup);
    });
    layout->addWidget(buttons);
}

std::string FilenameDialog::Name() const { return m_name->text().toStdString(); }

bool FilenameDialog::NameGiven() {
    // An empty name shows a warning and keeps the dialog open. The text is not trimmed, so spaces
    // alone count as a name.
    if (!m_name->text().isEmpty()) return true;
    Ui().MessageBox("Please Enter a Filename.", MB_OK | MB_ICONWARNING);
    return false;
}

void FilenameDialog::accept() {
    if (NameGiven()) QDialog::accept();
}

// ---------------------------------------------------------------- interval

TimeIntervalDialog::TimeIntervalDialog(int initial, bool cancelEnabled, QWidget* parent)
    : QDialog(parent), m_value(initial) {
    setWindowTitle(QStringLiteral("Time Interval"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        new QLabel(QStringLiteral("How often would you like this information to  be displayed?"),
                   this),
        0, 0, 1, 3);
    m_edit = new QLineEdit(QString::number(initial), this);
    m_edit->setObjectName(QStringLiteral("1182"));
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("(hhhhmmss)"), this), 1, 1);
    auto* change = new QPushButton(QStringLiteral("Change"), this);
    change->setObjectName(QStringLiteral("1210"));
    grid->addWidget(change, 1, 2);
    connect(change, &QPushButton::clicked, this, [this] { OnChange(); });
    auto* buttons = OkCancelButtons(this);
    Button(buttons, IDCANCEL)->setEnabled(cancelEnabled);
    grid->addWidget(buttons, 2, 0, 1, 3);
}

void TimeIntervalDialog::OnChange() {
    // The prompt shows the current text. Only the field changes here; m_value changes only when
    // the dialog is accepted.
    const auto answer = Ui().AskNumber("update interval " + m_edit->text().toStdString());
    if (!answer) return;
    char* end = nullptr;
    const long v = std::strtol(answer->c_str(), &end, 10);
    // strtol reads the leading number, so "12abc" gives 12. An answer with no number, or one
    // outside the 32-bit int range, changes nothing.
    if (end == answer->c_str() || v < INT32_MIN || v > INT32_MAX) return;
    m_edit->setText(QString::number(v));
}

void TimeIntervalDialog::accept() {
    // Surrounding spaces are allowed, so " 90 " gives 90. Negative values and values above kMax
    // show a warning and keep the dialog open with m_value unchanged.
    const QString text = m_edit->text().trimmed();
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    if (!ok) {
        Ui().MessageBox("Please enter an integer.", MB_OK | MB_ICONWARNING);
        return;
    }
    if (v < 0 || v > kMax) {
        Ui().MessageBox("Please enter an integer between 0 and " + std::to_string(kMax) + ".",
                        MB_OK | MB_ICONWARNING);
        return;
    }
    m_value = static_cast<int>(v);
    QDialog::accept();
}

// ---------------------------------------------------------------- variables to log

VariablesToLogDialog::VariablesToLogDialog(const VariableNames& names, bool cancelEnabled,
                                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quick Interval"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Available Variables"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Variables to Log"), this), 0, 1);
    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("1184"));
    m_chosen = new QListWidget(this);
    m_chosen->setObjectName(QStringLiteral("1183"));
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_chosen, 1, 1);
    auto* buttons = OkCancelButtons(this);
    Button(buttons, IDCANCEL)->setEnabled(cancelEnabled);
    grid->addWidget(buttons, 2, 0, 1, 2);
    for (const char* f : kFormats) m_available->addItem(QString::fromLatin1(f));
    for (const std::string& n : VariableNameList(names))
        m_available->addItem(QString::fromStdString(n));
    // The first row is made current before the handlers are connected, so it is not added.
    m_available->setCurrentRow(0);
    // A click or an arrow key that moves the choice adds the entry; a click on the entry already
    // chosen adds it again.
    connect(m_available, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged fires on the press, before itemClicked fires for the same click.
        m_rowChanged = true;
        Add(row);
    });
    connect(m_available, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A click that changed the row has already added the entry, so only a click on the current
        // row adds it here; the flag is then reset for the next click.
        if (!m_rowChanged) Add(m_available->row(item));
        m_rowChanged = false;
    });
    // A click on a chosen entry removes it and frees the item.
    connect(m_chosen, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { delete m_chosen->takeItem(m_chosen->row(item)); });
}

void VariablesToLogDialog::Add(int row) {
    // currentRowChanged passes -1 when no row is current, and such rows are ignored.
    if (row < 0 || row >= m_available->count()) return;
    m_chosen->addItem(m_available->item(row)->text());
}

void VariablesToLogDialog::accept() {
    // The entries keep the chosen list's order and its repeats. They are replaced only on OK, so
    // Cancel leaves the earlier entries in place.
    m_entries.clear();
    for (int i = 0; i < m_chosen->count(); ++i)
        m_entries.push_back(m_chosen->item(i)->text().toStdString());
    QDialog::accept();
}

// ---------------------------------------------------------------- field picker

FieldPickerDialog::FieldPickerDialog(const VariableNames& names,
                                     std::function<void(int, std::string)> chosen, QWidget* owner)
    : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint), m_chosen(std::move(chosen)) {
    setObjectName(QStringLiteral("817"));
    // The dialog has a fixed size, with the list set 2 pixels in from the edges.
    resize(140, 405);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("1181"));
    m_list->setGeometry(2, 2, 131, 396);
    // Row 0 is the cancel entry, so the formats take rows 1 to 5 and the variables follow.
    m_list->addItem(QStringLiteral("<Cancel>"));
    for (const char* f : kFormats) m_list->addItem(QString::fromLatin1(f));
    for (const std::string& n : VariableNameList(names)) m_list->addItem(QString::fromStdString(n));
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnSelect(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OnSelect(m_list->row(item)); });
}

void FieldPickerDialog::OnSelect(int row) {
    // A row of -1 means no item and is ignored.
    if (row < 0) return;
    m_text = m_list->item(row)->text().toStdString();
    // Row 0 gives -1, rows 1 to 5 give their own number, and every later row gives 6. For example,
    // row 3 is "dd/mm/yy" with index 3, and row 8 is a variable with index 6.
    const int index = row == 0 ? -1 : row <= 5 ? row : 6;
    if (m_chosen) {
        auto chosen = m_chosen;
        const std::string text = m_text;
        QWidget* owner = parentWidget();
        // The callback and text are copied and run queued on the owner, or on the dialog when
        // there is no owner. So the choice is applied after this handler returns and the dialog
        // has closed.
        QMetaObject::invokeMethod(owner != nullptr ? static_cast<QObject*>(owner) : this,
                                  [chosen, index, text] { chosen(index, text); },
                                  Qt::QueuedConnection);
    }
    close();
}
