#pragma once
// "Incoming Data": the raw lines arriving from the instruments or the GPS, while started. Lines
// come from the instruments thread through the manager's EchoLine and are posted to the window,
// so that thread never waits for the user-interface thread.

#include <QDialog>

#include <atomic>
#include <mutex>
#include <string>

#include "IncomingData.h"

class InstrumentSystem;
class QListWidget;
class QPushButton;
class QRadioButton;

class IncomingDataDialog : public QDialog, public IncomingDataMonitor {
public:
    static constexpr int kIdList = 1461;
    static constexpr int kIdInstruments = 1462;
    static constexpr int kIdGps = 1463;
    static constexpr int kIdStart = 1464;

    /// system: the manager the window is attached to; OK and Cancel detach it first.
    explicit IncomingDataDialog(InstrumentSystem* system, QWidget* parent = nullptr);
    /// Detaches from the manager when still attached.
    ~IncomingDataDialog() override;

    /// Any thread: queues the line for the window when running and from the selected source.
    void AddLine(const std::string& text, int source) override;
    /// Any thread: the manager is going away; the window closes without detaching.
    void RequestClose() override;

    bool Running() const { return m_running.load(std::memory_order_relaxed) != 0; }
    int Source() const { return m_source.load(std::memory_order_relaxed); }
    /// The lines shown (user-interface thread).
    const IncomingLineList& Lines() const { return m_lines; }

    void done(int result) override;

private:
    void ShowLine(const std::string& text, int source); ///< user-interface thread

    std::mutex m_systemLock;
    InstrumentSystem* m_system;
    std::atomic<int> m_running{0};
    std::atomic<int> m_source{0};
    IncomingLineList m_lines;
    QListWidget* m_list = nullptr;
    QPushButton* m_start = nullptr;
    QRadioButton* m_instruments = nullptr;
    QRadioButton* m_gps = nullptr;
};

/// The command "show &incoming data...": attaches a new window to the manager and shows it
/// modally; the window detaches itself when it closes.
void ShowIncomingData(QWidget* parent, InstrumentSystem& system);
