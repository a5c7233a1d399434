/*
 * Runs the file-transfer window: it shows price, size and time estimate, takes the buoy position,
 * and drives a TransferJob on a worker thread. The worker reports through Log and Refresh, which
 * write m_log and m_progress under m_mutex and post ReloadControls to the window thread, which
 * copies them under the same lock. Stopping goes through m_state and StopJob, which reach the
 * running job through m_job under m_jobMutex. Position, units, width and time are read from and
 * written back to ConnectionSettings, with the sign of latitude and longitude carrying the
 * hemisphere.
 */
#include "TransferDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "Dialer.h"
#include "HelpViewer.h"
#include "SecretStore.h"
#include "SettingsSheet.h"
#include "SignupDialogs.h"
#include "QtUiServices.h"
#include "UiServices.h"

// Reset to false by each TransferDialog, set by the checkbox, and read by Worker when it builds
// the job, so a change during a run applies from the next start.
std::atomic<bool> g_compressionOff{false};

namespace {

constexpr char kHelpTopic[] = "zlx.chm::File_Transfer_and_Status_Dialog.htm";
constexpr char kPlainTextLoginWarning[] =
    "The weather service's connection is not encrypted: your user name and password travel over "
    "the network as plain text. Continue?";

// Truncates to whole kilobytes, for example 1234.9 gives "1234Kb"; UpdateEstimate reads the
// leading number back with strtol.
std::string KbText(double kb) {
    char text[32];
    CSnprintf(text, sizeof text, "%dKb", static_cast<int>(kb));
    return text;
}

QPushButton* Button(const char* text, int id) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QString::number(id));
    return b;
}

QLabel* Field(int id) {
    auto* l = new QLabel;
    l->setObjectName(QString::number(id));
    l->setMinimumWidth(60);
    return l;
}

// An integer in [low, high] from an edit, or the framework's message.
bool TakeInt(QLineEdit* edit, int low, int high, int& out) {
    // Surrounding spaces are trimmed; text that is not an integer fails toInt; for example "91"
    // for latitude fails the 0 to 90 bounds. On failure out is left unchanged and focus returns to
    // the edit.
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok || v < low || v > high) {
        char text[80];
        CSnprintf(text, sizeof text, "Please enter an integer between %d and %d.", low, high);
        Ui().MessageBox(text, MB_OK | MB_ICONWARNING);
        edit->setFocus();
        return false;
    }
    out = v;
    return true;
}

}  // namespace

// Returns nullopt only on Cancel, so an empty password confirmed with OK is still a value.
std::optional<std::string> AskPassword(QWidget* parent, const std::string& prompt) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Password"),
                                               QString::fromStdString(prompt), QLineEdit::Password,
                                               {}, &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

// The price is shown with two decimals, for example 3.5 gives "$3.50". The size starts as the
// compressed figure because the checkbox starts unchecked and compression on.
TransferDialog::TransferDialog(DownloadSchedule& schedule, double compressedKb,
                               double uncompressedKb, double price, QWidget* parent)
    : QDialog(parent), m_schedule(schedule) {
    setObjectName(QStringLiteral("1000"));
    setWindowTitle(QStringLiteral("File Transfer Control and Status"));
    g_compressionOff = false;
    char text[64];
    CSnprintf(text, sizeof text, "$%2.2f", price);
    m_priceText = text;
    m_compressedText = KbText(compressedKb);
    m_uncompressedText = KbText(uncompressedKb);
    m_sizeText = m_compressedText;
    BuildControls();
    UpdateEstimate();
}

// A running worker is told to stop and awaited, with events pumped, so the job that holds
// m_schedule and *this ends before the members go away.
TransferDialog::~TransferDialog() {
    if (WorkerRunning()) {
        m_state = TransferJob::kStopRequested;
        StopJob();
        WaitForWorker();
    }
    if (m_worker.joinable()) m_worker.join();
}

void TransferDialog::BuildControls() {
    auto* menuBar = new QMenuBar(this);
    // Each action captures its id by value and the switch maps it to a handler; an id the switch
    // does not list does nothing.
    auto addMenu = [&](const char* title, std::initializer_list<std::pair<const char*, int>> items) {
        QMenu* menu = menuBar->addMenu(QString::fromUtf8(title));
        for (const auto& [text, id] : items) {
            QAction* a = menu->addAction(QString::fromUtf8(text));
            a->setObjectName(QString::number(id));
            connect(a, &QAction::triggered, this, [this, id = id] {
                switch (id) {
                    case 32771: OnStart(); break;
                    case 32772: OnStop(); break;
                    case 32776: OnRegister(); break;
                    case 32775: OnDone(); break;
                    case 32773: OnSettings(); break;
                    case 32774: OnHelp(); break;
                }
            });
        }
    };
    addMenu("&Transfer", {{"&Start", 32771}, {"S&top", 32772}, {"&Register for Service...", 32776},
                          {"&Done", 32775}});
    addMenu("&Settings", {{"&Settings", 32773}});
    addMenu("&Help", {{"&Help", 32774}});

    m_start = Button("Start", 1019);
    m_start->setToolTip(QStringLiteral("Start transfer"));
    m_stop = Button("Stop", 1020);
    m_stop->setToolTip(QStringLiteral("Stop transfer"));
    m_help = Button("Help", 1021);
    m_help->setToolTip(QStringLiteral("Transfer help"));
    m_settings = Button("Settings", 1022);
    m_settings->setToolTip(QStringLiteral("Edit communication settings"));
    m_done = Button("Done", 1023);
    m_done->setToolTip(QStringLiteral("Close transfer window"));
    // With auto-default off, focusing Done does not make it the button that Enter presses.
    m_done->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, &TransferDialog::OnStart);
    connect(m_stop, &QPushButton::clicked, this, &TransferDialog::OnStop);
    connect(m_help, &QPushButton::clicked, this, &TransferDialog::OnHelp);
    connect(m_settings, &QPushButton::clicked, this, &TransferDialog::OnSettings);
    connect(m_done, &QPushButton::clicked, this, &TransferDialog::OnDone);

    m_compression = new QCheckBox(QStringLiteral("Disable Compression"));
    m_compression->setObjectName(QStringLiteral("1024"));
    connect(m_compression, &QCheckBox::toggled, this, &TransferDialog::OnCompressionSwitch);
    m_price = Field(1027);
    m_estimate = Field(1025);
    m_size = Field(1026);

    m_lat = new QLineEdit;
    m_lat->setObjectName(QStringLiteral("1029"));
    m_nsList = new QComboBox;
    m_nsList->setObjectName(QStringLiteral("1030"));
    m_nsList->addItems({QStringLiteral("N"), QStringLiteral("S")});
    m_lon = new QLineEdit;
    m_lon->setObjectName(QStringLiteral("1031"));
    m_ewList = new QComboBox;
    m_ewList->setObjectName(QStringLiteral("1032"));
    m_ewList->addItems({QStringLiteral("E"), QStringLiteral("W")});
    m_widthList = new QComboBox;
    m_widthList->setObjectName(QStringLiteral("1048"));
    m_widthList->setEditable(true);
    // Preset widths; the list is editable, and the three-character limit allows typed widths up to
    // 999.
    for (int w : {10, 20, 30, 40, 50, 75, 100, 125, 150, 200, 360})
        m_widthList->addItem(QString::number(w));
    m_widthList->lineEdit()->setMaxLength(3);
    m_unitsList = new QComboBox;
    m_unitsList->setObjectName(QStringLiteral("1047"));
    m_unitsList->addItems({QStringLiteral("English"), QStringLiteral("Metric")});
    m_timeList = new QComboBox;
    m_timeList->setObjectName(QStringLiteral("1049"));
    m_timeList->addItem(QStringLiteral("Anal"));
    // An extra first entry followed by 3 to 120 in steps of 3 gives indexes 0 to 40; the list is
    // hidden but still read and set. Settings tau 1 maps to index 0, tau 2 to index 1 ("3").
    for (int h = 3; h <= 120; h += 3) m_timeList->addItem(QString::number(h));
    m_timeList->hide();

    m_currentBar = new QProgressBar;
    m_currentBar->setObjectName(QStringLiteral("1000"));
    m_totalBar = new QProgressBar;
    m_totalBar->setObjectName(QStringLiteral("1001"));
    // Both bars take 0 to 100, the range of the TransferProgress bar values.
    for (QProgressBar* bar : {m_currentBar, m_totalBar}) bar->setRange(0, 100);
    m_fileElapsed = Field(1007);
    m_fileDownload = Field(1008);
    m_totalElapsed = Field(1009);
    m_totalDownload = Field(1010);
    m_logEdit = new QPlainTextEdit;
    m_logEdit->setObjectName(QStringLiteral("1006"));
    m_logEdit->setReadOnly(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_start, m_stop, m_help, m_settings, m_done}) buttons->addWidget(b);
    buttons->addStretch();

    auto* facts = new QGridLayout;
    facts->addWidget(m_compression, 0, 0, 1, 2);
    facts->addWidget(new QLabel(QStringLiteral("Download Price:")), 1, 0);
    facts->addWidget(m_price, 1, 1);
    facts->addWidget(new QLabel(QStringLiteral("Approx Download Time:")), 2, 0);
    facts->addWidget(m_estimate, 2, 1);
    facts->addWidget(new QLabel(QStringLiteral("Approx Compressed Size:")), 3, 0);
    facts->addWidget(m_size, 3, 1);

    auto* buoy = new QGroupBox(QStringLiteral("Buoy Weather"));
    auto* buoyGrid = new QGridLayout(buoy);
    buoyGrid->addWidget(new QLabel(QStringLiteral("Position:")), 0, 0);
    buoyGrid->addWidget(m_lat, 0, 1);
    buoyGrid->addWidget(m_nsList, 0, 2);
    buoyGrid->addWidget(m_lon, 0, 3);
    buoyGrid->addWidget(m_ewList, 0, 4);
    buoyGrid->addWidget(new QLabel(QStringLiteral("Lon Width(Deg):")), 1, 0);
    buoyGrid->addWidget(m_widthList, 1, 1);
    buoyGrid->addWidget(new QLabel(QStringLiteral("Units:")), 1, 2);
    buoyGrid->addWidget(m_unitsList, 1, 3);
    buoyGrid->addWidget(m_timeList, 1, 4);

    auto* progress = new QGridLayout;
    progress->addWidget(new QLabel(QStringLiteral("Current File Transfer Status:")), 0, 0, 1, 4);
    progress->addWidget(m_currentBar, 1, 0, 1, 4);
    progress->addWidget(new QLabel(QStringLiteral("File Elapsed Time:")), 2, 0);
    progress->addWidget(m_fileElapsed, 2, 1);
    progress->addWidget(new QLabel(QStringLiteral("File Download Time:")), 2, 2);
    progress->addWidget(m_fileDownload, 2, 3);
    progress->addWidget(new QLabel(QStringLiteral("Total File Transfer Status:")), 3, 0, 1, 4);
    progress->addWidget(m_totalBar, 4, 0, 1, 4);
    progress->addWidget(new QLabel(QStringLiteral("Total Elapsed Time:")), 5, 0);
    progress->addWidget(m_totalElapsed, 5, 1);
    progress->addWidget(new QLabel(QStringLiteral("Total Download Time:")), 5, 2);
    progress->addWidget(m_totalDownload, 5, 3);

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);
    top->addLayout(buttons);
    top->addLayout(facts);
    top->addWidget(buoy);
    top->addLayout(progress);
    top->addWidget(m_logEdit, 1);
    resize(520, 560);
}

// The notice appears only when both account user and password are empty. Position and controls are
// refreshed from the settings on every exec, before the modal loop starts.
int TransferDialog::exec() {
    ConnectionSettings s;
    s.Load();
    if (s.gatewayUser.empty() && s.gatewayPassword.empty()) {
        RegistrationNoticeDialog notice(this);
        notice.exec();
    }
    LoadPosition();
    ShowPosition();
    ReloadControls();
    return QDialog::exec();
}

void TransferDialog::ShowPosition() {
    m_lat->setText(QString::number(m_latitude));
    m_lon->setText(QString::number(m_longitude));
    m_nsList->setCurrentIndex(m_ns);
    m_ewList->setCurrentIndex(m_ew);
    m_unitsList->setCurrentIndex(m_units);
    m_widthList->setCurrentText(QString::fromStdString(m_width));
    // Clamping keeps a stored tau of 0 or less (m_tau -1) at index 0, and a large one at the last
    // entry.
    m_timeList->setCurrentIndex(std::clamp(m_tau, 0, m_timeList->count() - 1));
}

void TransferDialog::LoadPosition() {
    ConnectionSettings s;
    s.Load();
    // The sign becomes the hemisphere index, for example lat -33 gives 33 and S (index 1); any
    // units other than "e" select Metric.
    m_latitude = std::abs(s.lat);
    m_ns = s.lat < 0 ? 1 : 0;
    m_longitude = std::abs(s.lon);
    m_ew = s.lon < 0 ? 1 : 0;
    m_units = s.units == "e" ? 0 : 1;
    m_width = s.width;
    m_tau = s.tau - 1;
}

// Stops at the first invalid number; the members change only after both latitude and longitude
// pass, so a failure leaves them as they were.
bool TransferDialog::TakeControls() {
    int lat = 0, lon = 0;
    if (!TakeInt(m_lat, 0, 90, lat) || !TakeInt(m_lon, 0, 180, lon)) return false;
    m_latitude = lat;
    m_longitude = lon;
    m_ns = m_nsList->currentIndex();
    m_ew = m_ewList->currentIndex();
    m_units = m_unitsList->currentIndex();
    m_width = m_widthList->currentText().trimmed().toStdString();
    m_tau = m_timeList->currentIndex();
    return true;
}

// Reloads the settings so only the position fields change; the reverse of LoadPosition, for
// example 33 with S stored as -33. A failed write is reported and the start still goes on.
void TransferDialog::SavePosition() {
    ConnectionSettings s;
    s.Load();
    s.lat = m_ns == 1 ? -m_latitude : m_latitude;
    s.lon = m_ew == 1 ? -m_longitude : m_longitude;
    s.units = m_units == 1 ? "m" : "e";
    s.width = m_width;
    s.tau = m_tau + 1;
    if (std::string why; !s.SaveMisc(&why)) TellCannotWrite(ConnectionSettings::File(), why);
}

// Reads the leading digits of the size text, for example "1234Kb" gives 1234, so 1234 * 1024 =
// 1263616 bytes divided by the settings' BlockSize(). The 64-bit cast forms the product in 64
// bits.
void TransferDialog::UpdateEstimate() {
    ConnectionSettings s;
    s.Load();
    const long kb = std::strtol(m_sizeText.c_str(), nullptr, 10);
    m_estimateText = FormatSpan(static_cast<int64_t>(kb) * 1024 / s.BlockSize());
}

// State is copied under the lock and the widgets are updated after it is released, so the worker's
// Log and Refresh wait only for the copy.
void TransferDialog::ReloadControls() {
    std::string log;
    TransferProgress p;
    {
        std::lock_guard lock(m_mutex);
        log = m_log;
        p = m_progress;
    }
    m_price->setText(QString::fromStdString(m_priceText));
    m_size->setText(QString::fromStdString(m_sizeText));
    m_estimate->setText(QString::fromStdString(m_estimateText));
    m_currentBar->setValue(p.currentBar);
    m_totalBar->setValue(p.totalBar);
    m_fileElapsed->setText(QString::fromStdString(p.fileElapsed));
    m_fileDownload->setText(QString::fromStdString(p.fileDownload));
    m_totalElapsed->setText(QString::fromStdString(p.totalElapsed));
    m_totalDownload->setText(QString::fromStdString(p.totalDownload));
    QString text = QString::fromStdString(log);
    // Log lines end in CRLF; the CRs are removed for display. The text is replaced only when it
    // differs, so an unchanged log keeps the user's scroll position.
    text.remove(QLatin1Char('\r'));
    if (m_logEdit->toPlainText() != text) {
        m_logEdit->setPlainText(text);
        m_logEdit->verticalScrollBar()->setValue(m_logEdit->verticalScrollBar()->maximum());
    }
    // Start is enabled only while no worker runs.
    m_start->setEnabled(!WorkerRunning());
}

std::string TransferDialog::LogText() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

// Appended text shows on the next ReloadControls, not at once.
void TransferDialog::Log(const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_log += text;
}

// Called on the worker thread; it blocks until the window thread has shown the progress, or for at
// most two seconds.
void TransferDialog::Refresh(const TransferProgress& progress) {
    {
        std::lock_guard lock(m_mutex);
        m_progress = progress;
    }
    // Shown before the worker goes on; the window thread serves it even while it waits for
    // the worker (it dispatches its messages then). The wait is bounded: what is shown never
    // holds up a transfer for long.
    struct Served {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Held by a shared pointer so the posted call can still set done safely after a timed-out
    // Refresh has returned; the wait predicate also covers a call that ran before waiting began.
    auto served = std::make_shared<Served>();
    PostCall(this, [this, served] {
        ReloadControls();
        std::lock_guard lock(served->mutex);
        served->done = true;
        served->cv.notify_all();
    });
    std::unique_lock lock(served->mutex);
    served->cv.wait_for(lock, std::chrono::seconds(2), [&] { return served->done; });
}

// m_job is null when no job runs; the lock keeps Worker from clearing it and destroying the job
// between the check and the calls.
void TransferDialog::StopJob() {
    std::lock_guard lock(m_jobMutex);
    if (m_job != nullptr) {
        m_job->RequestStop();
        m_job->CancelDial();
    }
}

// m_workerDone is false only from OnStart until the worker's last step.
bool TransferDialog::WorkerRunning() const { return !m_workerDone.load(); }

// Events are pumped while waiting so the worker's posted refreshes still run and Refresh's wait
// can end; the join follows once the worker is done.
void TransferDialog::WaitForWorker() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (WorkerRunning()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QApplication::restoreOverrideCursor();
    if (m_worker.joinable()) m_worker.join();
}

// A second start while a worker runs is ignored. Position is checked and saved before the settings
// are loaded, so the job's settings already carry it.
void TransferDialog::OnStart() {
    if (WorkerRunning()) return;
    if (!TakeControls()) return;
    SavePosition();
    ConnectionSettings settings;
    settings.Load();
    // With no file left in the schedule the job connects nowhere (and says so): nothing to ask.
    const bool connects = !m_schedule.records.empty();
    // The password is asked only when none is stored and the secret store is unavailable; it goes
    // only into this settings copy and is not saved. Cancel stops the start.
    if (connects && settings.gatewayPassword.empty() && !Secrets().Available()) {
        const auto pw = AskPassword(this, "Password of the weather service account " +
                                              settings.gatewayUser + ":");
        if (!pw) return;
        settings.gatewayPassword = *pw;
    }
    // The warning is asked once per dialog; after a Yes, later starts skip it.
    if (connects && !m_warnedPlainText) {
        if (Ui().MessageBox(kPlainTextLoginWarning, MB_YESNO | MB_ICONWARNING) != IDYES) return;
        m_warnedPlainText = true;
    }
    {
        std::lock_guard lock(m_mutex);
        m_log.clear();
        m_progress = TransferProgress{};
    }
    // A finished thread is joined before m_worker is reused, because assigning to a joinable
    // std::thread calls std::terminate.
    if (m_worker.joinable()) m_worker.join();
    // Both flags are set before the thread exists, so WorkerRunning() is already true and
    // ReloadControls disables Start.
    m_state = TransferJob::kRunning;
    m_workerDone = false;
    ReloadControls();
    // settings is captured by value, so the worker owns its copy, including a password typed
    // above.
    m_worker = std::thread([this, settings] { Worker(settings); });
}

void TransferDialog::Worker(ConnectionSettings settings) {
    CommandDialer dialer(settings.dialCommand, settings.hangUpCommand,
                         settings.connectionTimeoutSec);
    TransferJob job(m_schedule, g_compressionOff.load(), settings, &dialer, *this);
    {
        std::lock_guard lock(m_jobMutex);
        m_job = &job;
        // A stop asked before m_job was set found no job in StopJob; it is passed on here.
        if (m_state.load() == TransferJob::kStopRequested) job.RequestStop();
    }
    const bool ok = job.Run();
    {
        std::lock_guard lock(m_jobMutex);
        m_job = nullptr;
    }
    // The state ends as kFinished when the job succeeded and as kStopRequested whenever it did
    // not.
    if (m_state.load() != TransferJob::kStopRequested || ok)
        m_state = ok ? TransferJob::kFinished : TransferJob::kStopRequested;
    // Set after m_job is cleared, so WaitForWorker never returns while StopJob could still reach
    // the job; the posted reload re-enables Start.
    m_workerDone = true;
    PostCall(this, [this] { ReloadControls(); });
}

// Shown progress is reset and the stop logged, then OnDone closes the window, so Stop always ends
// the dialog.
void TransferDialog::OnStop() {
    m_state = TransferJob::kStopRequested;
    StopJob();
    {
        std::lock_guard lock(m_mutex);
        m_log += "Transfered Stopped \r\n";
        m_progress.currentBar = m_progress.totalBar = 0;
        m_progress.fileElapsed = m_progress.fileDownload = "00:00";
        m_progress.totalElapsed = m_progress.totalDownload = "00:00";
    }
    ReloadControls();
    OnDone();
}

// With a worker still running the dialog waits for it and closes as Rejected; otherwise it closes
// as Accepted only when the last job finished, and as Rejected in every other state.
void TransferDialog::OnDone() {
    const int state = m_state.load();
    if ((state == TransferJob::kRunning || state == TransferJob::kStopRequested) &&
        WorkerRunning()) {
        m_stop->setEnabled(false);
        m_state = TransferJob::kStopRequested;
        StopJob();
        WaitForWorker();
        QDialog::done(QDialog::Rejected);
        return;
    }
    if (m_worker.joinable()) m_worker.join();
    QDialog::done(state == TransferJob::kFinished ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and other rejects go through OnDone, so a running job is stopped before the window
// closes.
void TransferDialog::reject() { OnDone(); }

// The close is ignored here; OnDone closes the dialog itself through done().
void TransferDialog::closeEvent(QCloseEvent* e) {
    e->ignore();
    OnDone();
}

// The estimate is recomputed because the settings' BlockSize() may have changed.
void TransferDialog::OnSettings() {
    RunSettingsSheet(this);
    UpdateEstimate();
    ReloadControls();
}

void TransferDialog::OnCompressionSwitch() {
    g_compressionOff = m_compression->isChecked();
    // Switches between the two sizes made in the constructor, then recomputes the estimate from
    // the shown size.
    m_sizeText = g_compressionOff ? m_uncompressedText : m_compressedText;
    UpdateEstimate();
    ReloadControls();
}

void TransferDialog::OnHelp() { OpenHelp(kHelpTopic); }

// The transfer dialog closes as Rejected after the sign-up flow, whatever its outcome.
void TransferDialog::OnRegister() {
    SignupFlow(this);
    QDialog::done(QDialog::Rejected);
}
