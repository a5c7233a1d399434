#include "VariableDampingDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "DialogButtons.h"
#include "VariableTable.h"

int DampingItemForFactor(float factor) {
    for (int i = 1; i < kDampingItemCount; ++i) {
        // The -1 adds a margin so that 1/(60m) lands on m's item: 5 minutes gives 1/300, which is
        // not above 1/299 but is above 1/599 at item 6, so item 5 is returned.
        if (1.0 / (60.0 * kDampingMinutes[i] - 1.0) < factor) return i - 1;
    }
    return kDampingItemCount - 1;
}

float DampingFactorForItem(int item) {
    // Item 0 and out-of-range items such as -1 give 1, which DampingItemForFactor maps back to
    // item 0.
    if (item <= 0 || item >= kDampingItemCount) return 1.0f;
    return 1.0f / (static_cast<float>(kDampingMinutes[item]) * 60.0f);
}

std::vector<std::string> VariableNames(const VariableTable& table) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(table.Count()));
    for (int n = 0; n < table.Count(); ++n) {
        const char* name = table.GetName(n);
        // A null name becomes an empty entry rather than being skipped, so the rows stay aligned.
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

VariableDampingDialog::VariableDampingDialog(QWidget* parent)
    : QDialog(parent), m_names(VariableNames(g_variables)) {
    setWindowTitle(tr("Select Single Variable"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    m_damping = new QComboBox(this);
    m_damping->setObjectName(QString::number(kIdDamping));
    for (int i = 0; i < kDampingItemCount; ++i)
        m_damping->addItem(i == 0 ? tr("no damping") : QString::number(kDampingMinutes[i]));
    // With index -1 the combo shows nothing until Exchange picks an item; if damping stays hidden,
    // the index remains -1 and the saved factor is 1.
    m_damping->setCurrentIndex(-1);
    m_dampingLabel = new QLabel(tr("Damping Time\n(Minutes)"), this);
    m_dampingLabel->setObjectName(QString::number(kIdDampingLabel));
    m_damping->hide();
    m_dampingLabel->hide();

    auto* buttons = OkCancelButtons(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 3, 1);
    grid->addWidget(m_dampingLabel, 0, 1);
    grid->addWidget(m_damping, 1, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    resize(320, 360);
}

void VariableDampingDialog::showEvent(QShowEvent* event) {
    // Filling only once means that hiding the dialog and showing it again does not reset the
    // user's choice.
    if (!m_filled) Exchange(false);
    QDialog::showEvent(event);
}

void VariableDampingDialog::Exchange(bool save) {
    if (save) {
        const int row = m_list->currentRow();
        // A current row that is not selected counts as no choice.
        if (row >= 0 && m_list->currentItem() != nullptr && m_list->currentItem()->isSelected()) {
            m_selection = row - (m_listNone != 0 ? 1 : 0);
        } else if (m_listNone != 0 && m_selection >= 0) {
            // The pre-selection was a list position; hand back the variable it stood for.
            m_selection -= 1;
        }
        m_dampingFactor = DampingFactorForItem(m_damping->currentIndex());
        return;
    }

    m_filled = true;
    m_list->clear();
    if (m_listNone != 0) m_list->addItem(tr("<none>"));
    for (const std::string& name : m_names) m_list->addItem(QString::fromStdString(name));
    m_list->setCurrentRow(-1);
    // Without the damping choice, no row is pre-selected; m_selection is then used only when
    // saving.
    if (m_showDamping == 0) return;

    m_damping->show();
    m_dampingLabel->show();
    if (m_selection >= 0 && m_selection < m_list->count()) {
        m_list->setCurrentRow(m_selection);
        m_damping->setCurrentIndex(DampingItemForFactor(m_dampingFactor));
    } else if (m_selection >= 0) {
        m_damping->setCurrentIndex(DampingItemForFactor(m_dampingFactor));
    } else {
        m_damping->setCurrentIndex(0);
    }
}

void VariableDampingDialog::accept() {
    Exchange(true);
    QDialog::accept();
}
