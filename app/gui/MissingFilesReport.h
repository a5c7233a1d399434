#pragma once
// Start-up on a data folder that was not there: the loaders' boxes of a missing file ("cannot
// find", and the data log's notice of its variables file), one for each file, and the other plain
// notices of start-up (the chart layer finding no chart) are gathered
// while the report is installed and told once, with the folder, at the end.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "UiServices.h"

class MissingFilesReport : public UiServices {
public:
    /// Installs itself in front of the services in use for folder, which has just been found
    /// missing; created tells whether making it succeeded (error: why not).
    MissingFilesReport(std::filesystem::path folder, bool created, std::string error = {});
    /// Puts the services back; Finish first to show the report.
    ~MissingFilesReport() override;
    MissingFilesReport(const MissingFilesReport&) = delete;
    MissingFilesReport& operator=(const MissingFilesReport&) = delete;

    /// Puts the services back and shows the one message.
    void Finish();
    /// The message as it will be shown.
    std::string Text() const;

    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override;
    void PostMessage(const std::string& text, unsigned style, const std::string& caption) override;
    std::optional<std::string> AskNumber(const std::string& prompt,
                                         const std::string& initial) override;
    std::optional<std::string> AskCoordinate(const std::string& prompt, bool longitude) override;
    void BeginProgress(const std::string& title, int range) override;
    void SetProgress(int position) override;
    void EndProgress() override;

private:
    /// True when text is a plain notice, now on the list of files or of notes.
    bool Gathered(const std::string& text, unsigned style);

    UiServices& m_next;
    std::filesystem::path m_folder;
    bool m_created;
    std::string m_error;
    mutable std::mutex m_filesLock;  ///< a worker thread's notice may come in meanwhile
    std::vector<std::string> m_files;
    std::vector<std::string> m_notes;  ///< other plain notices, each once
    bool m_installed = true;
};
