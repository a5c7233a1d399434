#pragma once
// "Select Local IP Address...": the user picks the local IPv4 address when the computer has
// several and none of them is the one used last.

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "LocalAddress.h"

class QLabel;
class QListWidget;


class LocalAddressDialog : public QDialog {
public:
    static constexpr int kMaxCandidates = 12;
    static constexpr int kIdAdapterName = 1457;
    static constexpr int kIdAddress = 1458;

    /// At most kMaxCandidates candidates are offered; further ones are left out.
    LocalAddressDialog(const std::vector<LocalAddressCandidate>& candidates,
                       QWidget* parent = nullptr);

    /// "0" until OK, then the selected candidate's address.
    const std::string& ChosenAddress() const { return m_chosen; }
    /// The list line of a candidate: its address, two tabs (one when the address is longer than
    /// 11 characters), its description.
    static std::string LineOf(const LocalAddressCandidate& candidate);
    void accept() override;

    // The list's object name is "candidates".

private:
    void ShowDetails(int row);

    std::vector<LocalAddressCandidate> m_candidates;
    std::string m_chosen = "0";
    QListWidget* m_list = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_address = nullptr;
};

/// Shows the dialog modally; the chosen address after OK, nullopt after Cancel (the caller then
/// has no local address).
std::optional<std::string> ChooseLocalAddress(QWidget* parent,
                                              const std::vector<LocalAddressCandidate>& candidates);
