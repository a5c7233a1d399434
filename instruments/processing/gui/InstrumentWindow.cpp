#include "InstrumentWindow.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "BoatSpeedCalibrationDialog.h"
#include "CommsChannel.h"
#include "InstrumentLinePorts.h"
#include "InstrumentSystem.h"
#include "InstrumentWindowLayout.h"
#include "KrxFileDialog.h"
#include "UiServices.h"
#include "VariableTable.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string VariableName(int n) {
    const char* name = n >= 0 ? g_variables.GetName(n) : nullptr;
    return name != nullptr ? name : "";
}

bool ReadNumber(const std::optional<std::string>& text, double* value) {
    return text && std::sscanf(text->c_str(), "%lf", value) == 1;
}

}  // namespace

VInstrView::VInstrView(InstrumentSystem* system, bool userVariables)
    : m_system(system), m_userVariables(userVariables) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_status = new QLabel("Output", this);
    m_rows = new QTreeWidget(this);
    m_rows->setRootIsDecorated(false);
    m_rows->viewport()->installEventFilter(this);
    layout->addWidget(m_status);
    layout->addWidget(m_rows);
    connect(m_rows, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (EditCell(m_rows->indexOfTopLevelItem(item), column)) Build();
    });
    m_inactivity = new QTimer(this);
    m_inactivity->setSingleShot(true);
    connect(m_inactivity, &QTimer::timeout, this, [this] {
        if (ChildFrame* frame = GetParentFrame()) frame->close();
    });
}

VInstrView::~VInstrView() {
    TearDown();
    if (!m_userVariables && m_system != nullptr)
        if (CommsChannel* port = m_system->InstrumentPort()) port->Release(0);
}

int VInstrView::SystemType() const { return m_system != nullptr ? m_system->Type() : 0; }
bool VInstrView::ClientPort() const {
    CommsChannel* port = m_system != nullptr ? m_system->InstrumentPort() : nullptr;
    return port != nullptr && port->IsClient() != 0;
}
QString VInstrView::StatusText() const { return m_status->text(); }

int VInstrView::KeepAlivePeriod() const {
    if (m_userVariables) return 60000;
    CommsChannel* port = m_system != nullptr ? m_system->InstrumentPort() : nullptr;
    return port != nullptr ? port->KeepAlivePeriod() : 60000;
}

bool VInstrView::eventFilter(QObject* watched, QEvent* event) {
    // Any press keeps the window open for another period.
    if (event->type() == QEvent::MouseButtonPress) m_inactivity->start(KeepAlivePeriod());
    return View::eventFilter(watched, event);
}

void VInstrView::OnInitialUpdate() {
    const int type = SystemType();
    if (m_userVariables || (type >= 1 && type <= 8)) {
        if (Document* doc = GetDocument()) doc->SetTitle(InstrumentWindowTitle(type, m_userVariables));
        m_mode = InitialInstrumentMode(type, m_userVariables);
        m_status->setText(Q(ModeStatus(m_mode, m_userVariables)));
        Build();
    }
    m_inactivity->start(KeepAlivePeriod());
}

void VInstrView::OnUpdate(View*, long hint, void*) {
    if (hint == 1) FillLive();
}

void VInstrView::RunCommand(int command) {
    const int type = SystemType();
    switch (command) {
    case kCmdResetBounds:
        if (m_mode == kModeBounds && m_system != nullptr) {
            m_system->ResetBounds();
            Build();
        }
        return;
    case kCmdWakeUp:
        if (m_system != nullptr) m_system->WakeUp();
        return;
    case kCmdControl:
        if (type == 3 && m_system != nullptr) m_system->ShowControl();
        return;
    case kCmdCalBoatSpeed: {
        if (m_system == nullptr) return;
        m_inactivity->stop();
        BoatSpeedCalibrationDialog dialog(*m_system, this);
        dialog.exec();
        if (CommsChannel* port = m_system->InstrumentPort()) port->KeepAlive();
        m_inactivity->start(KeepAlivePeriod());
        return;
    }
    case kCmdKrxCalibration:
    case kCmdKrxDamping:
        if (type == 7 && m_system != nullptr && m_system->ProbeKrx() != 0) {
            KrxFileDialog dialog(*m_system,
                                 command == kCmdKrxCalibration ? "KRX Advanced Calibration" : "KRX Advanced Damping",
                                 command == kCmdKrxCalibration, this);
            dialog.exec();
        }
        return;
    case kCmdOutput:
        if (ClientPort()) return;
        break;
    case kCmdWindTable:
        m_inactivity->stop();
        break;
    default:
        break;
    }
    const int mode = ModeOfCommand(command, type);
    if (mode >= 0) SwitchMode(mode);
}

void VInstrView::SwitchMode(int mode) {
    if (mode == m_mode) return;
    const bool boundsChange = (mode == kModeBounds) != (m_mode == kModeBounds);
    TearDown();
    m_mode = mode;
    m_status->setText(Q(ModeStatus(mode, m_userVariables)));
    if (mode == kModeWindTable && m_system != nullptr) {
        m_windTable = std::make_unique<TrueWindCorrectionTable>(4, 6);
        ChannelLinePort port(*m_system);
        if (!m_windTable->Read(port)) m_windTable.reset();
        if (!m_inactivity->isActive()) m_inactivity->start(KeepAlivePeriod());
    } else if (mode == kModeBounds && m_system != nullptr) {
        m_system->LoadBounds();
    } else if (mode != kModeOutput && m_system != nullptr && !m_userVariables) {
        m_system->LoadCalibrations(mode);
        m_listCount = CalibrationLineKind(SystemType(), false) != 0 ? m_system->CalibrationCount() : 0;
    }
    Build();
    if (boundsChange && m_toolbarChanged) m_toolbarChanged();
}

void VInstrView::TearDown() {
    if (m_system == nullptr) return;
    if (m_mode == kModeBounds) m_system->ReleaseBounds();
    if (m_mode == kModeDamping || m_mode == kModeCalibrate || m_mode == kModeOptions || m_mode == kModeSettings)
        if (!m_userVariables) m_system->ReleaseCalibrations();
    m_windTable.reset();
    m_listCount = 0;
}

void VInstrView::Build() {
    m_rows->clear();
    QStringList headings;
    switch (m_mode) {
    case kModeOutput: {
        headings = {"variables", "chan", "data"};
        if (m_system == nullptr) break;
        for (int i = 0; i < InstrumentSystem::kOutputRows; ++i) {
            const int v = m_system->Row(i).variable.load();
            const int c = m_system->Row(i).channel.load();
            m_rows->addTopLevelItem(new QTreeWidgetItem(
                QStringList{Q(VariableName(v)), (v < 0 && c < 0) ? QString() : QString::number(c), QString()}));
        }
        break;
    }
    case kModeBounds: {
        headings = {"variables", "bound", "data"};
        if (m_system == nullptr) break;
        const int n = m_system->BoundCount();
        for (int i = 0; i < n + 2; ++i) {
            const QString name = i < n ? Q(VariableName(m_system->BoundItem(i)))
                                       : (i == n ? "latitude[m]" : "longitude[m]");
            m_rows->addTopLevelItem(new QTreeWidgetItem(QStringList{name, Q(m_system->BoundText(i).value_or("")), QString()}));
        }
        break;
    }
    case kModeWindTable: {
        headings = {""};
        for (int j = 0; j < 6; ++j) headings << Q(TrueWindCorrectionTable::ColumnName(j));
        if (!m_windTable) {
            headings.clear();
            break;
        }
        for (int r = 0; r < m_windTable->Rows(); ++r) {
            QStringList row{Q(TrueWindCorrectionTable::RowName(r))};
            for (int j = 0; j < m_windTable->Columns(); ++j) row << Q(m_windTable->ValueText(r, j));
            m_rows->addTopLevelItem(new QTreeWidgetItem(row));
        }
        break;
    }
    default:
        headings = {"variables", "data"};
        for (int i = 0; i < m_listCount && m_system != nullptr; ++i)
            m_rows->addTopLevelItem(new QTreeWidgetItem(
                QStringList{Q(m_system->CalibrationItem(i).value_or("")), Q(m_system->CalibrationText(i).value_or(""))}));
        break;
    }
    m_rows->setColumnCount(std::max<int>(1, static_cast<int>(headings.size())));
    m_rows->setHeaderLabels(headings);
    FillLive();
}

void VInstrView::FillLive() {
    if (m_system == nullptr || (m_mode != kModeOutput && m_mode != kModeBounds)) return;
    for (int i = 0; i < m_rows->topLevelItemCount(); ++i) {
        const int v = m_mode == kModeOutput ? m_system->Row(i).variable.load()
                                            : (i < m_system->BoundCount() ? m_system->BoundItem(i) : -1);
        if (v >= 0) m_rows->topLevelItem(i)->setText(2, Q(g_variables.FormatCurrent(v, 5)));
    }
}

bool VInstrView::EditCell(int row, int column) {
    if (m_system == nullptr || row < 0 || row >= m_rows->topLevelItemCount()) return false;
    QTreeWidgetItem* item = m_rows->topLevelItem(row);
    double value = 0;
    switch (m_mode) {
    case kModeOutput: {
        if (column != 1) return false;
        if (m_system->Row(row).variable.load() < 0) return false;
        int channel = 0;
        const auto text = Ui().AskNumber("chan? [-1 off]");
        if (!text || std::sscanf(text->c_str(), "%d", &channel) != 1) return false;
        if (channel == m_system->Row(row).channel.load()) return false;
        m_system->SetOutputChannel(row, channel);
        m_system->SaveOutputs();
        return true;
    }
    case kModeBounds:
        if (column != 1) return false;
        if (!ReadNumber(Ui().AskNumber(item->text(0).toStdString() + ": " + item->text(1).toStdString()), &value))
            return false;
        m_system->SetBound(row, static_cast<float>(value));
        return true;
    case kModeWindTable: {
        if (!m_windTable || column < 1 || column > m_windTable->Columns()) return false;
        const int j = column - 1;
        const std::string prompt = TrueWindCorrectionTable::RowName(row) + "  " +
                                   TrueWindCorrectionTable::ColumnName(j) + ": " + m_windTable->ValueText(row, j);
        if (!ReadNumber(Ui().AskNumber(prompt), &value)) return false;
        m_windTable->SetValue(row, j, static_cast<float>(value));
        return true;
    }
    default:
        if (column != 1 || row >= m_listCount) return false;
        if (!ReadNumber(Ui().AskNumber(item->text(0).toStdString() + ": " + item->text(1).toStdString()), &value))
            return false;
        m_system->SetCalibration(row, static_cast<float>(value));
        return true;
    }
}

// ---- the frame ----

VInstrView* VInstrFrm::InstrView() const { return dynamic_cast<VInstrView*>(GetActiveView()); }

bool VInstrFrm::OnCreateClient() {
    if (!ChildFrame::OnCreateClient()) return false;
    VInstrView* view = InstrView();
    if (view == nullptr) return false;
    m_menu = Inner()->menuBar()->addMenu("&Instruments");
    for (const auto& item : InstrumentMenuItems(view->SystemType(), view->UserVariables())) {
        QAction* action = m_menu->addAction(item.text);
        action->setData(item.command);
        const int command = item.command;
        connect(action, &QAction::triggered, this, [this, command] {
            if (VInstrView* v = InstrView()) v->RunCommand(command);
        });
        if (command == kCmdOutput) action->setEnabled(!view->ClientPort());
    }
    m_toolbar = Inner()->addToolBar("Instruments");
    view->m_toolbarChanged = [this] { SetButtons(); };
    SetButtons();
    return true;
}

void VInstrFrm::SetButtons() {
    VInstrView* view = InstrView();
    if (view == nullptr || m_toolbar == nullptr) return;
    m_toolbar->clear();
    for (int command : InstrumentToolbar(view->SystemType(), view->UserVariables(), view->ClientPort(),
                                         view->Mode() == kModeBounds)) {
        if (command == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(Q(InstrumentToolTip(command)));
        action->setData(command);
        action->setToolTip(Q(InstrumentToolTip(command)));
        connect(action, &QAction::triggered, this, [this, command] {
            if (VInstrView* v = InstrView()) v->RunCommand(command);
        });
    }
}

std::vector<int> VInstrFrm::ToolbarCommands() const {
    std::vector<int> out;
    if (m_toolbar == nullptr) return out;
    for (QAction* a : m_toolbar->actions()) out.push_back(a->isSeparator() ? 0 : a->data().toInt());
    return out;
}
