/*
 * Sits in front of the UI services during start-up on a missing data folder. The constructor
 * captures the services in use and installs itself in their place. MessageBox and PostMessage
 * divert plain notices into a file list or a note list under a lock, and everything else passes
 * through to the captured services. Finish restores those services and shows one combined warning;
 * the destructor restores them without showing anything if Finish was never called.
 */
#include "MissingFilesReport.h"

#include <algorithm>

namespace {
constexpr char kCannotFind[] = "cannot find ";
constexpr char kDataLogNotice[] = "datamgr: no ";
constexpr char kDataLogSuffix[] = " file";
}

MissingFilesReport::MissingFilesReport(std::filesystem::path folder, bool created,
                                       std::string error)
    : m_next(Ui()), m_folder(std::move(folder)), m_created(created), m_error(std::move(error)) {
    SetUi(this);
}

MissingFilesReport::~MissingFilesReport() {
    if (m_installed) SetUi(&m_next);
}

bool MissingFilesReport::Gathered(const std::string& text, unsigned style) {
    // Plain notices are gathered: those of a missing file ("cannot find <file>", and the data
    // log's "datamgr: no <file> file") into the list of files, others as they are (such as the
    // chart layer's own word on a chart it does not find); questions still ask.
    if ((style & 0xF) != MB_OK) return false;
    std::string missing;
    const std::size_t suffix = sizeof kDataLogSuffix - 1;
    // rfind(prefix, 0) == 0 tests whether text starts with prefix.
    if (text.rfind(kCannotFind, 0) == 0) {
        missing = text.substr(sizeof kCannotFind - 1);
    } else if (text.rfind(kDataLogNotice, 0) == 0 && text.size() > suffix &&
               text.compare(text.size() - suffix, suffix, kDataLogSuffix) == 0) {
        // For example, "datamgr: no vars.d file" yields "vars.d", which is the text between the
        // prefix and the suffix.
        missing = text.substr(sizeof kDataLogNotice - 1,
                              text.size() - suffix - (sizeof kDataLogNotice - 1));
    }
    std::lock_guard lock(m_filesLock);
    // A notice naming no file is kept whole, and an identical one later is not added again.
    if (missing.empty()) {
        if (std::find(m_notes.begin(), m_notes.end(), text) == m_notes.end())
            m_notes.push_back(text);
        return true;
    }
    std::filesystem::path file(missing);
    std::error_code ec;
    // A file inside the data folder is listed relative to it, so /d/polars/a.pol under /d becomes
    // "polars/a.pol". A path outside the folder starts with "..", and so does a path where
    // relative fails; both are listed as given.
    const auto relative = std::filesystem::relative(file, m_folder, ec);
    const std::string name = !ec && !relative.empty() && *relative.begin() != ".."
                                 ? relative.generic_string()
                                 : file.string();
    if (std::find(m_files.begin(), m_files.end(), name) == m_files.end()) m_files.push_back(name);
    return true;
}

int MissingFilesReport::MessageBox(const std::string& text, unsigned style,
                                   const std::string& caption) {
    // A gathered box answers IDOK, as if the user had pressed OK.
    if (Gathered(text, style)) return IDOK;
    return m_next.MessageBox(text, style, caption);
}

void MissingFilesReport::PostMessage(const std::string& text, unsigned style,
                                     const std::string& caption) {
    if (!Gathered(text, style)) m_next.PostMessage(text, style, caption);
}

std::optional<std::string> MissingFilesReport::AskNumber(const std::string& prompt,
                                                         const std::string& initial) {
    // Questions are never gathered; they go straight to the captured services.
    return m_next.AskNumber(prompt, initial);
}

std::optional<std::string> MissingFilesReport::AskCoordinate(const std::string& prompt,
                                                             bool longitude) {
    return m_next.AskCoordinate(prompt, longitude);
}

void MissingFilesReport::BeginProgress(const std::string& title, int range) {
    m_next.BeginProgress(title, range);
}
void MissingFilesReport::SetProgress(int position) { m_next.SetProgress(position); }
void MissingFilesReport::EndProgress() { m_next.EndProgress(); }

std::string MissingFilesReport::Text() const {
    std::string text = "The data folder " + m_folder.string() + " did not exist";
    if (m_created)
        text += "; it has been created, and what the program saves is kept there.";
    else
        text += " and could not be created (" + m_error + "): nothing the program saves is kept.";
    // The lock is taken because a worker thread may still be adding to the lists while the text is
    // built.
    std::lock_guard lock(m_filesLock);
    if (!m_files.empty()) {
        text += "\n\nThese files could not be read:";
        for (const std::string& f : m_files) text += "\n    " + f;
    }
    for (const std::string& note : m_notes) text += "\n\n" + note;
    return text;
}

void MissingFilesReport::Finish() {
    // After a first Finish, later calls do nothing.
    if (!m_installed) return;
    // The previous services are restored before the report is shown, so its own MB_OK box is not
    // gathered back into the lists.
    SetUi(&m_next);
    m_installed = false;
    m_next.MessageBox(Text(), MB_OK | MB_ICONWARNING);
}
