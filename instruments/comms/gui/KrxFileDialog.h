#pragma once
// "KRX file edit": lists the calibration or filter files of the KRX, or of the user variables,
// fetches one file's text into the edit box and stores the edited text back. The KRX transfers
// hold the instrument lock while they run, so they run on a worker thread; the dialog waits for
// them without blocking its own events. The user variables' files are read and written directly.

#include <QDialog>

#include <string>
#include <vector>

#include "KrxLink.h"

class InstrumentSystem;
class UserVariables;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class KrxFileDialog : public QDialog {
public:
    static constexpr int kIdList = 1197, kIdText = 1198, kIdGet = 1199, kIdSave = 1200;

    /// calibration: true for the calibration files, false for the filter files.
    KrxFileDialog(InstrumentSystem& system, const QString& caption, bool calibration,
                  QWidget* parent = nullptr);
    /// The user-variable back end: the files of the rows of variables, by destination variable.
    KrxFileDialog(UserVariables& variables, const QString& caption, bool calibration,
                  QWidget* parent = nullptr);

    void GetFile();
    void SaveFile();
    const std::vector<KrxFileEntry>& Entries() const { return m_entries; }

private:
    KrxFileDialog(InstrumentSystem* system, UserVariables* variables, const QString& caption,
                  bool calibration, QWidget* parent);

    InstrumentSystem* m_system;
    UserVariables* m_variables;
    bool m_calibration;
    std::vector<KrxFileEntry> m_entries;  ///< in the order the list shows them
    int m_selected = -1;
    QListWidget* m_list = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_get = nullptr;
    QPushButton* m_save = nullptr;
};

/// Runs f on a worker thread; the calling (user-interface) thread keeps handling its events until
/// f returns.
void RunOffUiThread(const std::function<void()>& f);
