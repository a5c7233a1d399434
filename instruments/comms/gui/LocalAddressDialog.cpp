/*
 * Lets the user pick one local address from at most kMaxCandidates candidates, each listed as
 * address and description. The labels under the list follow the current row, and the first row is
 * made current at start. accept copies the current row's address into m_chosen, which stays "0"
 * otherwise. ChooseLocalAddress builds and runs the dialog inside CallOnUiThread, then returns the
 * pick or nullopt on Cancel.
 */
#include "LocalAddressDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "QtUiServices.h"

// Extra candidates are cut off. For example, 15 candidates keep the first 12.
LocalAddressDialog::LocalAddressDialog(const std::vector<LocalAddressCandidate>& candidates,
                                       QWidget* parent)
    : QDialog(parent),
      m_candidates(candidates.begin(),
                   candidates.begin() +
                       static_cast<long>(std::min<std::size_t>(candidates.size(), kMaxCandidates))) {
    setWindowTitle(tr("Select Local IP Address..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Please choose the Local IP Address from the list"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("candidates"));
    layout->addWidget(m_list);
    m_name = new QLabel(tr("Adapter Name:"), this);
    m_name->setObjectName(QString::number(kIdAdapterName));
    m_address = new QLabel(tr("IP Address:"), this);
    m_address->setObjectName(QString::number(kIdAddress));
    layout->addWidget(m_name);
    layout->addWidget(m_address);
    layout->addWidget(new QLabel(
        tr("If you are unsure  which IP Address to choose, run \nC:\\WINDOWS\\WINIPCFG.EXE "
           "(Win9x) or\nC:\\WINNT\\SYSTEM32\\IPCONFIG /all (NT/2k) for more information."),
        this));
    auto* buttons = OkCancelButtons(this);
    layout->addWidget(buttons);

    for (const LocalAddressCandidate& c : m_candidates)
        m_list->addItem(QString::fromStdString(LineOf(c)));
    // The connection is made before setCurrentRow(0), so that call already fills the labels with
    // the first candidate.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { ShowDetails(row); });
    if (!m_candidates.empty()) m_list->setCurrentRow(0);
}

std::string LocalAddressDialog::LineOf(const LocalAddressCandidate& c) {
    // Tabs keep the descriptions roughly aligned: a 12-character address gets one tab, an
    // 8-character one gets two.
    return c.address + (c.address.size() > 11 ? "\t" : "\t\t") + c.description;
}

void LocalAddressDialog::ShowDetails(int row) {
    // A row of -1, meaning no current row, leaves the labels as they are.
    if (row < 0 || row >= static_cast<int>(m_candidates.size())) return;
    const LocalAddressCandidate& c = m_candidates[static_cast<std::size_t>(row)];
    m_name->setText(tr("Adapter Name: ") + QString::fromStdString(c.description));
    m_address->setText(tr("IP Address: ") + QString::fromStdString(c.address));
}

void LocalAddressDialog::accept() {
    const int row = m_list->currentRow();
    // With no valid row the dialog still closes as accepted, and ChooseLocalAddress then returns
    // "0".
    if (row >= 0 && row < static_cast<int>(m_candidates.size()))
        m_chosen = m_candidates[static_cast<std::size_t>(row)].address;
    QDialog::accept();
}

std::optional<std::string> ChooseLocalAddress(QWidget* parent,
                                              const std::vector<LocalAddressCandidate>& candidates) {
    std::optional<std::string> chosen;
    // chosen is captured by reference and read only after CallOnUiThread returns, so it holds a
    // value only if the lambda ran before then.
    CallOnUiThread([&] {
        LocalAddressDialog dlg(candidates,
                               parent != nullptr ? parent : QApplication::activeWindow());
        if (dlg.exec() == QDialog::Accepted) chosen = dlg.ChosenAddress();
    });
    return chosen;
}
