#pragma once
// One connection to the weather-file service: it dials first when the settings name a dial-up
// entry, logs in, reports the position, asks for every scheduled file with the number of bytes
// already held, reads one reply per file, receives the files one after another, and finally
// says goodbye and hangs up what it dialled.
//
// Lines sent (each ends in CR LF):
//   login <user> <password>
//   pos <lat> <lon> <width> <units> <tau>
//   get <remote path, blanks as "\ "> <offset> <price>/<link type> <compression> (one per file,
//       with a blank before the CR LF)
//   (an empty line ends the request)
//   BYE                             when the connection closes
//   register <agent><record>        the account application (instead of all of the above)
// Received: one reply line per file, in request order: a line holding "ERROR" (the service
// refuses that file; with "login" in it, the account), or "<name> <start> <end>"; then an empty
// line; then for every file not refused a header line "<name> <start> <end>" and end - start
// bytes of the file.
//
// Every failure closes the connection (goodbye, socket, hang-up) and is raised as a
// CTransferFailure whose text says what went wrong.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "BlockingSocket.h"
#include "ConnectionSettings.h"
#include "DownloadSchedule.h"

class Dialer;

/// The process-wide answer to the resume question (IDYES or IDNO), kept between the records of
/// one request.
extern int g_resumeAnswer;

class DownloadSession {
public:
    /// Largest file the service may send, in bytes.
    static constexpr int32_t kMaxFileBytes = 1 << 30;

    /// settings: the connection's own copy (with the passwords filled in); dialer: brings up
    /// and takes down a dial-up entry (may be null when the network connection is used).
    DownloadSession(ConnectionSettings settings, Dialer* dialer);
    ~DownloadSession();
    DownloadSession(const DownloadSession&) = delete;
    DownloadSession& operator=(const DownloadSession&) = delete;

    /// Opens the connection and sends the request for every record, then reads the replies:
    /// each record gets its status, its size and the offset sent (and, for a file the service
    /// sends under another name, its new name, temporary path and destination).
    void RequestFiles(DownloadSchedule& schedule, bool compressionOff);
    /// Opens the record's partial file and reads its header, which must name the record's file
    /// with its size and start where the partial file ends.
    void BeginFile(const ScheduleRecord& record);
    /// Reads up to n bytes into the partial file; fewer only when the connection ended.
    int32_t ReceiveBlock(int32_t n);
    /// Closes the partial file.
    void EndFile();
    /// Opens the connection and sends an account application (the record with every CR LF
    /// turned into a blank after the agent text); true when the service's answer accepts it.
    bool Register(const std::string& record);

    /// Reads one reply per record and the empty line after them (RequestFiles does it after the
    /// request).
    void ReadReplies(DownloadSchedule& schedule);
    /// Takes over a connection made elsewhere in place of opening one.
    void Attach(int fd) { m_socket.Attach(fd); }

    /// Closes the connection: the partial file, the goodbye line, the socket, and a hang-up of
    /// what this connection dialled unless the settings leave it open.
    void Close();
    /// Closes the connection and raises a transfer failure with text.
    [[noreturn]] void Fail(const std::string& text);

    /// Asked while a dial-up entry is being brought up (cancels it when true).
    std::atomic<bool> m_cancelDial{false};
    /// Takes another flag in place of m_cancelDial (one that outlives the session).
    void CancelWith(const std::atomic<bool>& flag) { m_cancel = &flag; }
    /// Told about the dial's progress and about a failed hang-up (never waits for a person).
    std::function<void(const std::string&)> m_note;

private:
    void Open();
    void SendLine(const std::string& line);
    std::string ReadLine(int size);
    /// Up to n bytes through the buffered reader (fewer only when the connection ended).
    int ReadSome(char* out, int n);
    int32_t ResumeOffset(const ScheduleRecord& record);

    ConnectionSettings m_settings;
    Dialer* m_dialer;
    const std::atomic<bool>* m_cancel = &m_cancelDial;
    CHttpBlockingSocket m_socket;
    std::FILE* m_file = nullptr;
    int32_t m_headerSize = 0;
    bool m_closing = false;
    bool m_askBeforeResuming = false;
    bool m_dialled = false;
    DownloadSchedule* m_schedule = nullptr;
};
