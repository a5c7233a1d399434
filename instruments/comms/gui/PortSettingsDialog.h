#pragma once
// "Communications": new settings for a serial port that could not be opened: baud rate, parity,
// data bits, stop bits and the COM port: COM1 to COM10, then the COM numbers the user mapped by
// hand in the profile section "serial devices" (each with its device, present or not), then the
// serial devices present on this machine that no number names yet. A device chosen by name is
// stored as the COM number mapped to it (the first free number from 11).

#include <QDialog>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "PortSettingsPrompt.h"

class QButtonGroup;
class QListWidget;

class PortSettingsDialog : public QDialog {
public:
    static constexpr int kPortCount = 10; ///< the list offers COM1 to COM10

    explicit PortSettingsDialog(QWidget* parent = nullptr);

    /// The dialog's fields (all -1 and an empty caption when constructed).
    PortSettingsChoice m_choice;
    /// The serial devices listed after COM10 (the devices present when constructed).
    std::vector<std::filesystem::path> m_devices;

    /// The caption for a device key, by exact match: "port", "comgps", "laser", "obPort"; any
    /// other key leaves it empty.
    void SetCaptionForKey(std::string_view key);
    /// Fills the controls from m_choice, or with save takes them back (-1 where nothing is
    /// chosen).
    void Exchange(bool save);
    void accept() override;

    // Object names of the radio buttons: "baud0" to "baud4", "parity0" to "parity2",
    // "databits0" and "databits1", "stop0" and "stop1"; the list is "connection".

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_baud = nullptr;
    QButtonGroup* m_parity = nullptr;
    QButtonGroup* m_dataBits = nullptr;
    QButtonGroup* m_stop = nullptr;
    QListWidget* m_ports = nullptr;
    /// The rows after COM10: a mapped COM number with its device, or (com 0) a device present
    /// that no number names yet.
    struct ExtraRow {
        int com = 0;
        std::filesystem::path device;
    };
    std::vector<ExtraRow> m_extraRows;
    bool m_filled = false;
};

/// The serial ports' question on this dialog: installed with SetPortSettingsPrompt. Asked from
/// any thread, the dialog runs on the user-interface thread.
class QtPortSettingsPrompt : public PortSettingsPrompt {
public:
    bool Ask(PortSettingsChoice& choice) override;
};
