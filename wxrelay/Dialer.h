#pragma once
// The dial-up step of a download connection. A dialer brings a named dial-up entry up before
// the connection opens and takes it down again afterwards; it only ever takes down a connection
// that it brought up itself.
//
// The Linux form runs the programs named in the settings (for example "pon" and "poff" for a
// pppd peer, or "nmcli connection up id" and "nmcli connection down id"), each with its
// arguments and the entry's name as its last argument, as an argument vector: no shell sees the
// entry's name. With no dial program set, dialling does nothing and succeeds (the network is
// taken to be there already).

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class Dialer {
public:
    virtual ~Dialer() = default;
    /// Brings the entry up. Empty text on success, else the failure's text ("Call canceled."
    /// when cancel became true while waiting). progress receives status texts.
    virtual std::string Dial(const std::string& entry, const std::atomic<bool>& cancel,
                             const std::function<void(const std::string&)>& progress) = 0;
    /// Takes down what Dial brought up (nothing when it brought nothing up). Empty text on
    /// success, else the failure's text.
    virtual std::string HangUp() = 0;
};

/// The dialer that runs the settings' dial and hang-up programs. timeoutSec bounds a program's
/// run (0: no bound).
class CommandDialer : public Dialer {
public:
    CommandDialer(std::string dialCommand, std::string hangUpCommand, int timeoutSec);
    std::string Dial(const std::string& entry, const std::atomic<bool>& cancel,
                     const std::function<void(const std::string&)>& progress) override;
    std::string HangUp() override;

private:
    std::string m_dialCommand;
    std::string m_hangUpCommand;
    int m_timeoutSec;
    std::string m_dialled;  ///< the entry this dialer brought up, empty for none
};

/// Runs argv[0] (looked up in PATH) with argv, no shell, standard input from /dev/null; waits
/// for it at most timeoutSec seconds (0: no bound), ending it when cancel becomes true or the
/// time runs out. Empty text when it ended with status 0, else why not.
std::string RunProgram(const std::vector<std::string>& argv, int timeoutSec,
                       const std::atomic<bool>* cancel = nullptr);

/// A command text split at blanks, with extra added as the last argument.
std::vector<std::string> CommandVector(const std::string& command, const std::string& extra);

/// The dial-up entries of the machine: the pppd peers in folder (default /etc/ppp/peers), by
/// name.
std::vector<std::string> ListPhoneBookEntries(const std::string& folder = "/etc/ppp/peers");
