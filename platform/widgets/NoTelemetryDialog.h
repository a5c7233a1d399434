#pragma once
// "No Telemetry": the modeless warning that the GPS fix or the differential fix was lost. It
// shares a flag word with whoever raised it: bit 0 is set while a warning window is open (the
// window clears it when it goes), bit 1 means "show this warning in future" ("No" clears it).

#include <QDialog>
#include <string>

class NoTelemetryDialog : public QDialog {
public:
    static constexpr int kDialogId = 176;
    static constexpr int kIdText = 1166;

    /// A new warning with text ("NO FIX", "NO DGPS") over parent, shown at once; it deletes
    /// itself when closed. flags (may be null) must outlive it.
    static NoTelemetryDialog* Raise(QWidget* parent, const std::string& text, int* flags);

    NoTelemetryDialog(QWidget* parent, const std::string& text, int* flags);
    ~NoTelemetryDialog() override;

private:
    int* m_flags;
};
