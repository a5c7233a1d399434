/*
 * Shows raw incoming lines in a list while the user has pressed Start, only from the chosen
 * source: instruments (0) or GPS (1). AddLine may run on any thread; it filters on two atomics
 * that mirror the running flag and source in m_lines, then posts the text to ShowLine on the
 * dialog's thread. ShowLine stores the line in m_lines and trims the list widget to match. The
 * manager pointer is shared under m_systemLock: done and the destructor take and clear it before
 * detaching, and RequestClose clears it without detaching. ShowIncomingData attaches the manager
 * only after the dialog exists, then runs it modally.
 */
#include "IncomingDataDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "InstrumentSystem.h"

IncomingDataDialog::IncomingDataDialog(InstrumentSystem* system, QWidget* parent)
    : QDialog(parent), m_system(system) {
    setWindowTitle(tr("Incoming Data"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    m_list->setUniformItemSizes(true);

    auto* box = new QGroupBox(this);
    auto* boxLayout = new QHBoxLayout(box);
    m_instruments = new QRadioButton(tr("Instrument Data"), box);
    m_instruments->setObjectName(QString::number(kIdInstruments));
    m_gps = new QRadioButton(tr("GPS Data"), box);
    m_gps->setObjectName(QString::number(kIdGps));
    boxLayout->addWidget(m_instruments);
    boxLayout->addWidget(m_gps);
    m_instruments->setChecked(true);
    // A click on either source takes it at once.
    connect(m_instruments, &QRadioButton::clicked, this, [this] {
        // The atomic copy lets AddLine read the source from other threads without touching
        // m_lines, which only the user-interface thread uses.
        m_lines.source = 0;
        m_source.store(0, std::memory_order_relaxed);
    });
    connect(m_gps, &QRadioButton::clicked, this, [this] {
        m_lines.source = 1;
        m_source.store(1, std::memory_order_relaxed);
    });

    m_start = new QPushButton(tr("Start"), this);
    m_start->setObjectName(QString::number(kIdStart));
    m_start->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, [this] {
        // Each click toggles between running and stopped, and the button text shows the action the
        // next click will take.
        m_lines.running = !m_lines.running;
        m_running.store(m_lines.running ? 1 : 0, std::memory_order_relaxed);
        m_start->setText(m_lines.running ? tr("Stop") : tr("Start"));
    });
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(m_start);
    row->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(row);
    resize(640, 420);
}

IncomingDataDialog::~IncomingDataDialog() {
    InstrumentSystem* system = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_systemLock);
        system = m_system;
        m_system = nullptr;
    }
    // DetachMonitor is called after the lock is released, so the manager's code never runs while
    // m_systemLock is held.
    if (system != nullptr) system->DetachMonitor();
}

void IncomingDataDialog::AddLine(const std::string& text, int source) {
    // Filtering here keeps stopped or unselected lines from being queued at all.
    if (m_running.load(std::memory_order_relaxed) == 0 ||
        source != m_source.load(std::memory_order_relaxed))
        return;
    // The text is captured by value, so the caller's string may be gone before ShowLine runs on
    // the dialog's thread.
    QMetaObject::invokeMethod(
        this, [this, text, source] { ShowLine(text, source); }, Qt::QueuedConnection);
}

void IncomingDataDialog::ShowLine(const std::string& text, int source) {
    // When m_lines rejects the line, the widget is left unchanged.
    if (!m_lines.Add(text, source)) return;
    // Keep the list widget in step with the kept lines: drop what the list dropped.
    const int keep = static_cast<int>(m_lines.lines.size()) - 1;
    while (m_list->count() > keep) delete m_list->takeItem(0);
    // After Add, the widget holds one item fewer than m_lines. For example, if m_lines now keeps 3
    // lines, the widget is cut to its 2 newest items and this item makes 3.
    m_list->addItem(QString::fromStdString(text));
    m_list->scrollToItem(m_list->item(m_list->count() - 1), QAbstractItemView::PositionAtTop);
}

void IncomingDataDialog::RequestClose() {
    {
        std::lock_guard<std::mutex> hold(m_systemLock);
        m_system = nullptr;
    }
    // m_system is cleared first, so the done() reached through reject skips DetachMonitor. reject
    // is queued so that the close happens on the dialog's thread.
    QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

// accept and reject both end here, so either way out detaches the manager before the dialog
// closes.
void IncomingDataDialog::done(int result) {
    InstrumentSystem* system = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_systemLock);
        system = m_system;
        m_system = nullptr;
    }
    if (system != nullptr) system->DetachMonitor();
    QDialog::done(result);
}

void ShowIncomingData(QWidget* parent, InstrumentSystem& system) {
    IncomingDataDialog dlg(&system, parent != nullptr ? parent : QApplication::activeWindow());
    // Once exec has returned, done has normally cleared m_system, and the destructor only detaches
    // if it still finds the pointer set.
    system.AttachMonitor(&dlg);
    dlg.exec();
}
