/*
 * Lists the calibration or filter files of one back end, either user variables or the KRX link of
 * an instrument system, lets the user fetch one into an editor and saves the edited text back. The
 * private constructor fills the list in reverse of the order the back end returned. GetFile
 * remembers the fetched row in m_selected, and SaveFile writes to that entry's number. KRX
 * transfers go through RunOffUiThread, which runs them on a worker while the calling thread keeps
 * processing non-input events. Get stays disabled until a row is current, and Save until a file
 * has been fetched.
 */
#include "KrxFileDialog.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "InstrumentSystem.h"
#include "UiServices.h"
#include "UserVariables.h"

// f and done are captured by reference. This is only valid because the worker is joined before the
// function returns.
void RunOffUiThread(const std::function<void()>& f) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        f();
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    // The 10 ms poll is what ends the loop. If done turns true between the check below and exec,
    // the next tick still quits.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    poll.start(10);
    // Excluding user input lets painting and timers run while clicks and keys are held back, so no
    // second transfer can start during this one.
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

KrxFileDialog::KrxFileDialog(InstrumentSystem& system, const QString& caption, bool calibration,
                             QWidget* parent)
    : KrxFileDialog(&system, nullptr, caption, calibration, parent) {}

KrxFileDialog::KrxFileDialog(UserVariables& variables, const QString& caption, bool calibration,
                             QWidget* parent)
    : KrxFileDialog(nullptr, &variables, caption, calibration, parent) {}

// Each public constructor passes exactly one non-null back end, and every method chooses its path
// by testing m_variables.
KrxFileDialog::KrxFileDialog(InstrumentSystem* system, UserVariables* variables,
                             const QString& caption, bool calibration, QWidget* parent)
    : QDialog(parent), m_system(system), m_variables(variables), m_calibration(calibration) {
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QString::number(kIdText));
    m_get = new QPushButton(tr("Get File"), this);
    m_get->setObjectName(QString::number(kIdGet));
    m_save = new QPushButton(tr("Save File"), this);
    m_save->setObjectName(QString::number(kIdSave));
    for (auto* b : {m_get, m_save}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(m_list, 0, 0, 3, 1);
    grid->addWidget(m_text, 0, 1, 1, 2);
    grid->addWidget(m_get, 1, 1);
    grid->addWidget(m_save, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);

    std::vector<KrxFileEntry> arrived;
    if (m_variables != nullptr) {
        std::vector<UserVariableFile> files;
        // The back ends take the file kind as 1 for calibration and 0 for filter, or as the bool
        // itself on the KRX side.
        m_variables->ListFileVariables(files, m_calibration ? 1 : 0);
        for (const auto& f : files) arrived.push_back({f.name, f.destination});
        // An empty KRX list gives no warning, and a null KrxDriver leaves the list empty.
        if (arrived.empty()) Ui().MessageBox("WARNING: no files to display");
    } else if (KrxLink* krx = m_system->KrxDriver()) {
        RunOffUiThread([&] { krx->ListFiles(arrived, m_calibration); });
    }
    // Entries are stored in display order, so a list row indexes m_entries directly. For example,
    // arrival A, B, C is shown as C, B, A, and row 0 is C.
    m_entries.assign(arrived.rbegin(), arrived.rend());
    for (const auto& e : m_entries) m_list->addItem(QString::fromStdString(e.name));
    // The current row becomes -1 when there is none, which disables Get again.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_get->setEnabled(row >= 0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { GetFile(); });
    connect(m_get, &QPushButton::clicked, this, &KrxFileDialog::GetFile);
    connect(m_save, &QPushButton::clicked, this, &KrxFileDialog::SaveFile);
}

void KrxFileDialog::GetFile() {
    const int row = m_list->currentRow();
    KrxLink* krx = m_system != nullptr ? m_system->KrxDriver() : nullptr;
    if (row < 0 || row >= static_cast<int>(m_entries.size()) || (!krx && !m_variables)) return;
    // The fetched row, not the list's later current row, decides where SaveFile writes.
    m_selected = row;
    std::string text;
    const int number = m_entries[static_cast<std::size_t>(row)].number;
    if (m_variables != nullptr)
        text = m_variables->GetFileText(number, m_calibration ? 1 : 0);
    else
        RunOffUiThread([&] { krx->GetFile(number, m_calibration, text); });
    // The editor shows LF line ends. The KRX path of SaveFile turns them back into CRLF.
    m_text->setPlainText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_save->setEnabled(true);
}

void KrxFileDialog::SaveFile() {
    KrxLink* krx = m_system != nullptr ? m_system->KrxDriver() : nullptr;
    // Nothing is saved before a first successful Get.
    if (m_selected < 0 || (!krx && !m_variables)) return;
    const int number = m_entries[static_cast<std::size_t>(m_selected)].number;
    if (m_variables != nullptr) {
        // Our own files are text files with plain line ends. A file that could not be written
        // keeps its old text, and the editor keeps the new one to save again.
        std::filesystem::path file;
        std::string why;
        if (!m_variables->SetFileText(number, m_calibration ? 1 : 0,
                                      m_text->toPlainText().toStdString(), &file, &why)) {
            Ui().MessageBox("ERROR: the file " + file.string() + " could not be written: " + why +
                            "; it keeps its old text");
            return;
        }
    } else {
        const std::string text =
            m_text->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
        RunOffUiThread([&] { krx->PutFile(number, m_calibration, text); });
    }
    // After a save the editor empties and Save waits for the next Get. A failed user-variable
    // write returns above and keeps both.
    m_text->clear();
    m_save->setEnabled(false);
}
