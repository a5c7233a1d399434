/*
 * Dialog for measured boat-speed calibration runs. It shows a BoatSpeedCalibration's runs,
 * selection, current model and factor, and routes button, list and radio clicks to that object.
 * Nearly every state change ends in Refresh, which rebuilds both lists and enables Start, End,
 * Delete and Send according to whether a run is in progress. A one-second timer rewrites the
 * running row in place, and a keep-alive timer pings the instrument port while the dialog exists.
 * Ending a run first exchanges with the instrument over a ChannelLinePort; when control is
 * refused, the run carries on.
 */
#include "BoatSpeedCalibrationDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "CNumbers.h"
#include "CommsChannel.h"
#include "HerculesTables.h"
#include "InstrumentLinePorts.h"
#include "InstrumentSystem.h"
#include "TypedNumber.h"
#include "UiServices.h"

namespace {

constexpr const char* kStartStatus = "Start run: marks the start of a new calibration run; select runs in list";
constexpr const char* kEndStatus = "End run: marks the end of a calibration run";

// Fixed width with three decimals, for example 1.5 gives " 1.500 Nm".
QString DistanceText(double nm) {
    char buffer[32];
    CSnprintf(buffer, sizeof buffer, "%6.3lf Nm", nm);
    return QString::fromLatin1(buffer);
}

}  // namespace

BoatSpeedCalibrationDialog::BoatSpeedCalibrationDialog(InstrumentSystem& system, QWidget* parent)
    : QDialog(parent), m_system(system) {
    setWindowTitle("Calibrate Boatspeed");
    // Only a nonzero Acquire result is remembered, so the destructor releases just a port this
    // dialog actually got. With no port, the dialog still opens.
    if (CommsChannel* port = m_system.InstrumentPort()) m_acquired = port->Acquire(1, 1) != 0;
    m_cal = std::make_unique<BoatSpeedCalibration>();

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_distance = new QPushButton(DistanceText(m_cal->SetDistanceNm()), this);
    m_start = new QPushButton("Start run", this);
    m_end = new QPushButton("End run", this);
    m_delete = new QPushButton("Delete last", this);
    for (auto* b : {m_distance, m_start, m_end, m_delete}) buttons->addWidget(b);
    layout->addLayout(buttons);

    m_runs = new QTreeWidget(this);
    m_runs->setHeaderLabels({"", "Time", "Set", "Log", "GPS", "Del Time", "Cse"});
    m_runs->setRootIsDecorated(false);
    m_runs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_runs->header()->setStretchLastSection(true);
    // Each column as wide as a sample of its text or its heading, whichever is wider; the list
    // is as wide as its columns, so that every one shows.
    {
        const QFontMetrics fm(m_runs->font());
        const QFontMetrics hm(m_runs->header()->font());
        // The extra 8 px on top of both header margins keeps text from touching the column edges.
        const int margin = 2 * m_runs->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        const char* samples[] = {" ww ", " ww:ww:ww ", " w.wwww ", " w.wwww ", " w.wwww ",
                                 " ww:ww ", " www "};
        int total = 0;
        for (int c = 0; c < m_runs->columnCount(); ++c) {
            // For example, if " ww:ww:ww " measures 60 px, "Time" 30 px and the margin is 20, the
            // Time column gets 80 px.
            const int w = std::max(fm.horizontalAdvance(samples[c]),
                                   hm.horizontalAdvance(m_runs->headerItem()->text(c))) + margin;
            m_runs->setColumnWidth(c, w);
            total += w;
        }
        // Adds the frame on both sides, a scroll bar's width and 4 px, so all columns still fit
        // when a vertical scroll bar appears.
        m_runs->setMinimumWidth(total + 2 * m_runs->frameWidth() +
                                m_runs->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    }
    layout->addWidget(m_runs);

    auto* lower = new QGridLayout;
    auto* selectedBox = new QGroupBox("Selected runs in calculation", this);
    m_selected = new QListWidget(selectedBox);
    (new QVBoxLayout(selectedBox))->addWidget(m_selected);
    lower->addWidget(selectedBox, 0, 0, 2, 1);

    auto* currentBox = new QGroupBox("Use current", this);
    auto* currentLayout = new QVBoxLayout(currentBox);
    m_model = new QButtonGroup(this);
    int id = 0;
    for (const char* text : {"none", "constant", "linear change"}) {
        auto* radio = new QRadioButton(text, currentBox);
        m_model->addButton(radio, id++);
        currentLayout->addWidget(radio);
    }
    lower->addWidget(currentBox, 0, 1);

    auto* distanceBox = new QGroupBox("Calibration distance", this);
    auto* distanceLayout = new QVBoxLayout(distanceBox);
    m_source = new QButtonGroup(this);
    id = 0;
    for (const char* text : {"set", "GPS"}) {
        auto* radio = new QRadioButton(text, distanceBox);
        m_source->addButton(radio, id++);
        distanceLayout->addWidget(radio);
    }
    // Set distance is the initial source. The model group gets its check from Refresh instead.
    m_source->button(0)->setChecked(true);
    lower->addWidget(distanceBox, 1, 1);

    m_factor = new QLabel("####", this);
    m_send = new QPushButton("Send Cal", this);
    lower->addWidget(m_factor, 0, 2);
    lower->addWidget(m_send, 1, 2);
    layout->addLayout(lower);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* close = new QPushButton("CLOSE", this);
    layout->addWidget(close);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_start, &QPushButton::clicked, this, [this] { StartRun(); });
    connect(m_end, &QPushButton::clicked, this, [this] { EndRun(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteLast(); });
    connect(m_distance, &QPushButton::clicked, this, [this] { SetDistance(); });
    connect(m_send, &QPushButton::clicked, this, [this] { SendCal(); });
    // indexOfTopLevelItem gives -1 for an item not in the list, which PickRun ignores.
    connect(m_runs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        PickRun(m_runs->indexOfTopLevelItem(item));
        // The pick shows briefly, then the row lets go of its highlight.
        QTimer::singleShot(150, m_runs, [this] { m_runs->clearSelection(); });
    });
    connect(m_model, &QButtonGroup::idClicked, this, [this](int model) { ChooseModel(model); });
    connect(m_source, &QButtonGroup::idClicked, this, [this](int source) { ChooseDistanceSource(source); });

    m_runTimer = new QTimer(this);
    m_runTimer->setInterval(1000);
    connect(m_runTimer, &QTimer::timeout, this, [this] { Tick(); });
    m_keepAlive = new QTimer(this);
    if (CommsChannel* port = m_system.InstrumentPort()) {
        // The port is pinged at half its keep-alive period, but at most once a second. A period of
        // 5000 gives 2500; a period of 1500 gives 1000.
        m_keepAlive->setInterval(std::max(1000, port->KeepAlivePeriod() / 2));
        connect(m_keepAlive, &QTimer::timeout, this, [this] {
            // The port is looked up at each timeout, so a port that has since gone is skipped
            // rather than used.
            if (CommsChannel* p = m_system.InstrumentPort()) p->KeepAlive();
        });
        m_keepAlive->start();
    }
    // A run already in progress when the calibration is loaded resumes ticking as soon as the
    // dialog opens.
    if (m_cal->InProgress()) m_runTimer->start();
    Refresh();
}

BoatSpeedCalibrationDialog::~BoatSpeedCalibrationDialog() {
    // The keep-alive is stopped before the port is released, so no ping is sent after the dialog
    // lets go of it.
    m_keepAlive->stop();
    if (m_acquired)
        if (CommsChannel* port = m_system.InstrumentPort()) port->Release(1);
}

QString BoatSpeedCalibrationDialog::StatusText() const { return m_status->text(); }
QString BoatSpeedCalibrationDialog::FactorText() const { return m_factor->text(); }
bool BoatSpeedCalibrationDialog::CanSend() const { return m_send->isEnabled(); }
bool BoatSpeedCalibrationDialog::CanStart() const { return m_start->isEnabled(); }
bool BoatSpeedCalibrationDialog::CanEnd() const { return m_end->isEnabled(); }

// Rebuilds the runs and selection lists from scratch, showing run numbers 1-based, so the widgets
// never hold state of their own.
void BoatSpeedCalibrationDialog::Refresh() {
    const bool running = m_cal->InProgress();
    m_distance->setText(DistanceText(m_cal->SetDistanceNm()));
    m_runs->clear();
    for (int i = 0; i < m_cal->RunCount(); ++i) {
        const auto texts = m_cal->Run(i).ListTexts(i + 1);
        QStringList row;
        for (const auto& t : texts) row << QString::fromStdString(t);
        m_runs->addTopLevelItem(new QTreeWidgetItem(row));
    }
    m_selected->clear();
    for (int i : m_cal->Selection()) m_selected->addItem(QString::number(i + 1));
    if (auto* b = m_model->button(m_cal->Model())) b->setChecked(true);
    m_factor->setText(QString::fromStdString(m_cal->FactorText()));
    // Sending is possible only between runs, and only with a valid calibration.
    m_send->setEnabled(!running && m_cal->Valid());
    m_start->setEnabled(!running);
    m_end->setEnabled(running);
    m_delete->setEnabled(!running);
    m_status->setText(running ? kEndStatus : kStartStatus);
}

void BoatSpeedCalibrationDialog::StartRun() {
    m_cal->StartRun();
    m_runTimer->start();
    Refresh();
}

void BoatSpeedCalibrationDialog::EndRun() {
    if (!m_cal->InProgress()) return;
    std::optional<KrxRunReply> reply;
    KrxExchange result;
    {
        ChannelLinePort port(m_system);  // holds the instrument lock for the whole exchange
        result = ExchangeRunEnd(port, &reply);
    }
    // With kNoControl the timer keeps running and nothing is handed to the calibration.
    if (result == KrxExchange::kNoControl) {
        Ui().MessageBox(kNoControlMessage, MB_OK | MB_ICONWARNING);
        return;  // the run stays in progress
    }
    m_runTimer->stop();
    // Any other result ends the run, and the reply is passed on whether it was filled or left
    // empty.
    m_cal->EndRun(reply);
    Refresh();
}

void BoatSpeedCalibrationDialog::DeleteLast() {
    if (m_cal->DeleteLast()) Refresh();
}

// Cancelling the prompt or typing something that is not a number leaves everything unchanged.
// Refresh runs only if the calibration accepts the new distance.
void BoatSpeedCalibrationDialog::SetDistance() {
    char prompt[64];
    CSnprintf(prompt, sizeof prompt, "Set run distance %6.3lf", m_cal->SetDistanceNm());
    const auto text = Ui().AskNumber(prompt);
    if (!text) return;
    const std::optional<double> nm = ReadTypedDecimal(*text);
    if (!nm) return;
    if (m_cal->SetDistance(*nm)) Refresh();
}

void BoatSpeedCalibrationDialog::SendCal() {
    // The checked source is applied again just before sending, so the calibration uses the source
    // the user sees.
    ChooseDistanceSource(m_source->checkedId());
    if (m_cal->SendCalibration()) Refresh();
}

void BoatSpeedCalibrationDialog::PickRun(int runIndex) {
    if (runIndex < 0 || runIndex >= m_cal->RunCount()) return;
    m_cal->ToggleSelection(runIndex);
    Refresh();
}

void BoatSpeedCalibrationDialog::ChooseModel(int model) {
    // Model changes are ignored while a run is in progress.
    if (m_cal->InProgress()) return;
    m_cal->ChooseModel(model);
    Refresh();
}

void BoatSpeedCalibrationDialog::ChooseDistanceSource(int source) {
    m_cal->ChooseDistanceSource(source);
    // Only the factor label is updated here, not a full Refresh, and only between runs with a
    // valid calibration.
    if (!m_cal->InProgress() && m_cal->Valid()) m_factor->setText(QString::fromStdString(m_cal->FactorText()));
}

void BoatSpeedCalibrationDialog::Tick() {
    // The timer stops itself once no run is in progress, for example after EndRun elsewhere.
    if (!m_cal->InProgress()) {
        m_runTimer->stop();
        return;
    }
    m_cal->Tick();
    const int i = m_cal->CurrentIndex();
    // Only the current row's texts are rewritten, without rebuilding the list. topLevelItem gives
    // null for an index with no row, and that tick is then skipped.
    if (auto* item = m_runs->topLevelItem(i)) {
        const auto texts = m_cal->Run(i).ListTexts(i + 1);
        for (int c = 0; c < static_cast<int>(texts.size()); ++c) item->setText(c, QString::fromStdString(texts[static_cast<std::size_t>(c)]));
    }
}
