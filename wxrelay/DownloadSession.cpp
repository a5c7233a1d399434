/*
 * Runs one connection of the weather-file service's line protocol. RequestFiles checks every field
 * it will send, takes each record's resume offset from its partial file, opens the connection
 * (dialling first when the settings say so), sends the login, position and get lines, and reads
 * one reply per record. The caller then runs BeginFile, ReceiveBlock and EndFile for each file not
 * refused, in request order. Every socket or file error passes through Fail, which closes the
 * partial file, socket and dial-up before throwing CTransferFailure, so a caller handles one
 * exception type.
 */
#include "DownloadSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "CNumbers.h"
#include "Dialer.h"
#include "ServiceLines.h"
#include "TextUtil.h"
#include "UiServices.h"

// Shared by the records of one request: only the first partial file found raises the question, and
// every later record in that request reuses this answer.
int g_resumeAnswer = IDNO;

namespace {

namespace fs = std::filesystem;
using namespace service_lines;

// Failure codes that prefix what was refused: reply lines, a connection that ends inside a header,
// a header that does not match its reply, and names the service changed in a way that is not
// accepted.
constexpr char kSyncReplies[] = "A0A:Data synchronization error";
constexpr char kSyncHeaderEnd[] = "A1A:Data synchronization error";
constexpr char kSyncHeader[] = "A2A:Data synchronization error";
constexpr char kRequestMangled[] = "A1A: Request file name mangling error";
constexpr char kReturnMangled[] = "A2A: Return file name mangling error";
// The buffer ReadLine allocates holds one byte more than this.
constexpr int kReplyLineSize = 255;
// A header line is collected a byte at a time; its name has room for about 1,000 characters.
constexpr std::size_t kMaxHeaderBytes = kMaxNameBytes + 40;

// A failure text of the protocol followed by what was refused.
std::string Refused(const char* code, const std::string& what) { return std::string(code) + ": " + what; }

// Keeps everything up to and including the last '/' and swaps what follows; for example
// "/w/tmp/x.grb.gz" with "x.grb.bz2" gives "/w/tmp/x.grb.bz2", and a path without '/' becomes just
// the name.
std::string ReplaceFileName(const std::string& path, const std::string& name) {
    const auto cut = path.rfind('/');
    return cut == std::string::npos ? name : path.substr(0, cut + 1) + name;
}

}  // namespace

DownloadSession::DownloadSession(ConnectionSettings settings, Dialer* dialer)
    : m_settings(std::move(settings)), m_dialer(dialer) {}

DownloadSession::~DownloadSession() { Close(); }

// Closing before the throw means no exception leaves a socket open or a dial-up line up.
void DownloadSession::Fail(const std::string& text) {
    Close();
    throw CTransferFailure(text);
}

void DownloadSession::Open() {
    m_closing = false;
    // Without a dial-up entry or without a dialer, the network connection is used directly.
    if (m_settings.UsesDialUp() && m_dialer != nullptr) {
        // Dial is given the cancel flag (m_cancelDial or the one from CancelWith) and m_note for
        // progress; an empty return means the line is up.
        const std::string failure = m_dialer->Dial(m_settings.connection, *m_cancel, m_note);
        m_dialled = true;  // whatever came up is taken down again by Close
        if (!failure.empty()) Fail(failure);
    }
    try {
        // Resolution and connection errors become transfer failures; connecting is bounded by
        // connectionTimeoutSec.
        const sockaddr_in address = CBlockingSocket::GetHostByName(
            m_settings.host, static_cast<uint16_t>(m_settings.port));
        m_socket.Create();
        m_socket.Connect(address, m_settings.connectionTimeoutSec);
    } catch (const CBlockingSocketException& e) {
        Fail(e.Message());
    }
}

void DownloadSession::SendLine(const std::string& line) {
    try {
        m_socket.Write(line.data(), static_cast<int>(line.size()), m_settings.transferTimeoutSec);
    } catch (const CBlockingSocketException& e) {
        Fail(e.Message());
    }
}

// The text returned is exactly the n bytes ReadHeaderLine reports, line end included; a read error
// leaves through Fail, which never returns.
std::string DownloadSession::ReadLine(int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    try {
        const int n = m_socket.ReadHeaderLine(buffer.data(), size, m_settings.transferTimeoutSec);
        return std::string(buffer.data(), static_cast<std::size_t>(n));
    } catch (const CBlockingSocketException& e) {
        Fail(e.Message());
    }
}

int DownloadSession::ReadSome(char* out, int n) {
    try {
        return m_socket.ReadBytes(out, n, m_settings.transferTimeoutSec);
    } catch (const CBlockingSocketException& e) {
        Fail(e.Message());
    }
}

// Yields the byte count to resume from, or 0 to start over. The partial file is deleted when the
// user declines, or when its size cannot be read or exceeds kMaxFileBytes. Example: a 4096-byte
// partial file with the answer yes sends offset 4096.
int32_t DownloadSession::ResumeOffset(const ScheduleRecord& record) {
    // Only the record's own partial file counts; nothing else in the folder is looked at.
    const fs::path partial = record.PartialPath();
    std::error_code ec;
    if (!fs::is_regular_file(partial, ec)) return 0;
    if (m_askBeforeResuming) {
        m_askBeforeResuming = false;
        g_resumeAnswer = Ui().MessageBox(
            "A failed download has been detected. Would you like to complete it?",
            MB_YESNO | MB_ICONQUESTION);
    }
    if (g_resumeAnswer != IDYES) {
        fs::remove(partial, ec);
        return 0;
    }
    const auto size = fs::file_size(partial, ec);
    // A partial file that cannot be sized, or is larger than the service may send, is dropped
    // rather than announced as an offset.
    if (ec || size > static_cast<std::uintmax_t>(kMaxFileBytes)) {
        fs::remove(partial, ec);
        return 0;
    }
    return static_cast<int32_t>(size);
}

void DownloadSession::RequestFiles(DownloadSchedule& schedule, bool compressionOff) {
    // What goes into a line must not change the line: no blank or line break in a field.
    if (!IsLineField(m_settings.gatewayUser) || !IsLineField(m_settings.gatewayPassword))
        Fail("The user name or password holds a blank or a line break and cannot be sent");
    // Width and units are also cut to 40 bytes in the pos line.
    if (!IsLineField(m_settings.width) || !IsLineField(m_settings.units))
        Fail("The longitude width or units hold a blank or a line break and cannot be sent");
    for (const auto& r : schedule.records) {
        if (r.remotePath.find_first_of("\r\n") != std::string::npos ||
            !IsLineField(r.priceText) || !IsLineField(r.compression))
            Fail("The request for " + r.name + " holds a blank or a line break");
    }

    // The resume question comes before the connection opens, so that no connection waits for
    // the user; it is asked at most once a request.
    m_askBeforeResuming = true;
    // Offsets are computed before Open, so any question to the user is answered before the
    // connection is made.
    for (auto& r : schedule.records) r.offsetSent = ResumeOffset(r);

    Open();
    SendLine("login " + m_settings.gatewayUser + " " + m_settings.gatewayPassword + "\r\n");
    // Width and units are cut to 40 bytes each, so the formatted line always fits these 200 bytes.
    char pos[200];
    CSnprintf(pos, sizeof pos, "pos %d %d %s %s %d\r\n", m_settings.lat, m_settings.lon,
              m_settings.width.substr(0, 40).c_str(), m_settings.units.substr(0, 40).c_str(),
              m_settings.tau);
    SendLine(pos);
    // The flags are reset so that results from an earlier transfer of the same schedule do not
    // carry over.
    for (auto& r : schedule.records) {
        r.complete = false;
        r.delivered = false;
        SendLine("get " + EscapeBlanks(r.remotePath) + " " + std::to_string(r.offsetSent) + " " +
                 r.priceText + "/" + std::to_string(m_settings.linkType) + " " +
                 (compressionOff ? std::string() : r.compression) + " \r\n");
    }
    // The empty line tells the service the request is complete.
    SendLine("\r\n");
    ReadReplies(schedule);
    // The schedule is remembered only once every reply has been read.
    m_schedule = &schedule;
}

void DownloadSession::ReadReplies(DownloadSchedule& schedule) {
    for (auto& r : schedule.records) {
        const std::string line = ReadLine(kReplyLineSize);
        r.status.clear();
        // A refusal naming "login" fails the whole request. Any other ERROR line refuses only this
        // record: the line becomes its status and its size is left as it was.
        if (IsErrorLine(line)) {
            if (line.find("login") != std::string::npos) Fail("Invalid username or password.");
            r.status = line;
            continue;
        }
        std::string fault;
        const auto reply = ParseRangeLine(line, &fault);
        if (!reply) Fail(Refused(kSyncReplies, fault));
        // Example: requested "gfs.grb.bz2" answered as "gfs.grb.gz" is taken, and the temporary
        // path and destination are renamed. An answer of "other.gz", or a requested name without a
        // dot, fails the request.
        if (reply->name != r.name) {
            // The service sends the file under another name: only the same file with another
            // compression suffix is taken, and it stays in the same folders.
            if (r.name.find('.') == std::string::npos)
                Fail(Refused(kRequestMangled, QuotedName(r.name)));
            const std::string returned = Refused(kReturnMangled, QuotedName(reply->name));
            if (reply->name.find('.') == std::string::npos) Fail(returned);
            if (!IsSameFileApartFromCompression(r.name, reply->name)) Fail(returned);
            const std::string temp = ReplaceFileName(r.tempPath, reply->name);
            const std::string destination = ReplaceFileName(r.destination, reply->name);
            // The new name may be longer than the old one, so the destination is checked again
            // against the caller's 512-byte buffers.
            if (destination.size() > DownloadSchedule::kMaxPathBytes) Fail(returned);
            r.name = reply->name;
            r.tempPath = temp;
            r.destination = destination;
        }
        if (reply->Size() > kMaxFileBytes)
            Fail("The service offers " + r.name + " with more bytes than a file may have");
        r.size = reply->Size();
    }
    // After the replies must come exactly CR LF; anything else is shown without its line end, with
    // control characters written out.
    std::string end = ReadLine(kReplyLineSize);
    if (end != "\r\n") {
        while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.pop_back();
        Fail(Refused(kSyncReplies, "\"" + Printable(end) + "\" after the replies"));
    }
}

void DownloadSession::BeginFile(const ScheduleRecord& record) {
    const std::string partial = record.PartialPath();
    // O_NOFOLLOW refuses a partial path that is a symbolic link, 0600 limits a new file to its
    // owner, and without O_TRUNC the bytes already held stay.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        m_file = ::fdopen(fd, "wb");  // opened without truncation: a partial file is kept
        if (m_file == nullptr) ::close(fd);
    }
    if (m_file == nullptr) {
        char text[400];
        CSnprintf(text, sizeof text, "Could not create tmpfile : %s", std::strerror(errno));
        Fail(text);
    }
    std::fseek(m_file, 0, SEEK_END);
    // The partial file's length, which the header's start must equal.
    const long held = std::ftell(m_file);

    std::string header;
    // The header is read one byte at a time so that no byte of the file after the LF is consumed.
    // NUL bytes are skipped, an ended connection fails, and the length is capped.
    while (true) {
        char c = 0;
        if (ReadSome(&c, 1) == 0) Fail(kSyncHeaderEnd);
        if (c == '\0') continue;
        header += c;
        if (c == '\n') break;
        if (header.size() > kMaxHeaderBytes)
            Fail(Refused(kSyncHeader, "a header of more than " + std::to_string(kMaxHeaderBytes) +
                                          " bytes"));
    }
    std::string fault;
    const auto h = ParseRangeLine(header, &fault);
    if (!h) Fail(Refused(kSyncHeader, fault));
    // The header must announce exactly the file and range the reply promised, starting where
    // the partial file ends.
    if (h->name != record.name) Fail(Refused(kSyncHeader, QuotedName(h->name)));
    if (h->Size() != record.size)
        Fail(Refused(kSyncHeader, QuotedName(h->name) + " size " + std::to_string(h->Size())));
    // Example: offset 4096 sent and 4096 bytes held accept "x.grb 4096 10000", whose size 5904
    // must also equal the reply's size.
    if (h->start != record.offsetSent || h->start != held)
        Fail(Refused(kSyncHeader, QuotedName(h->name) + " start " + std::to_string(h->start)));
    m_headerSize = h->Size();
    // The start equals the file's length, so this positions writes at the end and received bytes
    // are appended.
    std::fseek(m_file, h->start, SEEK_SET);
}

int32_t DownloadSession::ReceiveBlock(int32_t n) {
    // Without an open partial file, or with nothing asked for, nothing is read and 0 is returned.
    if (n <= 0 || m_file == nullptr) return 0;
    std::vector<char> block(static_cast<std::size_t>(n));
    const int got = ReadSome(block.data(), n);
    // A short write fails the transfer; the count returned is what arrived from the socket.
    if (got > 0 && std::fwrite(block.data(), 1, static_cast<std::size_t>(got), m_file) !=
                       static_cast<std::size_t>(got)) {
        Fail(std::string("Could not write tmpfile : ") + std::strerror(errno));
    }
    return got;
}

void DownloadSession::EndFile() {
    if (m_file == nullptr) return;
    std::FILE* f = m_file;
    // m_file is cleared before fclose, so the Close inside Fail does not close the same stream
    // twice.
    m_file = nullptr;
    if (std::fclose(f) != 0) Fail(std::string("Could not write tmpfile : ") + std::strerror(errno));
}

bool DownloadSession::Register(const std::string& record) {
    std::string line = record;
    // Each CR LF pair becomes one blank; a lone CR or LF that remains is refused just below.
    for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;) line.replace(at, 2, " ");
    if (line.find_first_of("\r\n") != std::string::npos ||
        m_settings.agent.find_first_of("\r\n") != std::string::npos)
        Fail("The application holds a line break and cannot be sent");
    Open();
    // The agent text is followed directly by the record, with no separator.
    SendLine("register " + m_settings.agent + line + "\r\n");
    char answer = 0;
    const int n = ReadSome(&answer, 1);
    // The connection is closed right after the one-byte answer, whatever it was.
    Close();
    // The service answers with one byte; no answer, or the start of its "ERROR" reply, is no
    // registration.
    return n == 1 && answer != 'E' && answer != '\0';
}

void DownloadSession::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // The goodbye is sent only over an open socket; m_closing marks that it is under way.
    if (!m_closing && m_socket.IsOpen()) {
        m_closing = true;
        try {
            static constexpr char kBye[] = "BYE\r\n";
            m_socket.Write(kBye, sizeof kBye - 1, m_settings.transferTimeoutSec);
        } catch (const CBlockingSocketException&) {
            // The files are in; a goodbye that does not get through changes nothing.
        }
    }
    m_closing = false;
    try {
        m_socket.Close();
    } catch (const CBlockingSocketException&) {
    }
    // Hang-up happens only when this session dialled and the settings do not leave the line open.
    // A hang-up failure goes to m_note rather than being thrown, because Close also runs inside
    // Fail and the destructor.
    if (m_dialled && m_settings.leaveOpen == 0 && m_dialer != nullptr) {
        m_dialled = false;
        const std::string failure = m_dialer->HangUp();
        if (!failure.empty() && m_note) m_note("Hang-up failed: " + failure);
    }
}
