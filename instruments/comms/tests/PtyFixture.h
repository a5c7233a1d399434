#pragma once
// A pseudo-terminal standing in for the instruments' serial line: the test writes and reads the
// master side, the program opens the slave through the "serial devices" profile mapping.

#include <chrono>
#include <string>

class PtyLine {
public:
    PtyLine();
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    bool Ok() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }
    /// Maps COM n to this line's slave in the profile ("serial devices"/"COMn").
    void MapCom(int comNumber) const;
    /// Writes text to the master (whole).
    void Send(const std::string& text) const;
    /// Reads what arrived on the master within the timeout (until want bytes, or the time).
    std::string Receive(std::size_t want,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(500)) const;
    /// Reads everything that arrives until nothing came for quietMs.
    std::string Drain(int quietMs = 50) const;
    /// Closes the master: the slave sees its line hang up.
    void Close();

private:
    int m_master = -1;
    std::string m_slavePath;
};
