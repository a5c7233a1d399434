#pragma once
// Test helpers shared by every module's tests: a recording UI, a temporary data folder with its
// own profile, and the source tree's paths.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "UiServices.h"

/// Records every message box, posted message and keypad prompt and answers from a script.
/// Installed on construction, removed on destruction; a message that the test did not take with
/// TakeMessages() fails the test.
class RecordingUi : public UiServices {
public:
    struct Message {
        std::string text;
        unsigned style = 0;
        bool posted = false;  ///< PostMessage: the caller did not wait for an answer
    };
    RecordingUi();
    ~RecordingUi() override;

    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override;
    void PostMessage(const std::string& text, unsigned style, const std::string& caption) override;
    std::optional<std::string> AskNumber(const std::string& prompt,
                                         const std::string& initial) override;
    /// Recorded among the prompts and answered from the same script as AskNumber.
    std::optional<std::string> AskCoordinate(const std::string& prompt, bool longitude) override;

    /// The next message boxes answer with these, in order; then each box's default button.
    void ScriptAnswers(std::initializer_list<int> answers);
    /// The next keypad prompts answer with these texts (nullopt: cancelled).
    void ScriptNumbers(std::initializer_list<std::optional<std::string>> texts);
    /// From now on a message box asked by any thread but the one that made the recorder is
    /// recorded and never answered, as by a user who is away: the asking thread waits until the
    /// recorder ends, and each such box fails the test. Posted messages are recorded as usual.
    /// For tests of threads that must never wait for a person.
    void NeverAnswerOtherThreads();
    /// Lets the threads waiting for an answer go on with the default one, and those that ask
    /// later (each still fails the test): for a test that must join such a thread.
    void ReleaseWaiting();

    /// The messages shown so far, removed from the record.
    std::vector<Message> TakeMessages();
    /// Just the texts of TakeMessages().
    std::vector<std::string> TakeTexts();
    std::vector<std::string> Prompts() const;
    /// The prompts asked as a latitude or longitude (AskCoordinate), in order, each with
    /// "lat " or "lng " in front.
    std::vector<std::string> CoordinatePrompts() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<Message> m_messages;
    std::vector<std::string> m_prompts;
    std::vector<std::string> m_coordinatePrompts;
    std::deque<int> m_answers;
    std::deque<std::optional<std::string>> m_numbers;
    std::thread::id m_owner;
    bool m_neverAnswer = false;
    bool m_ending = false;
    int m_waiting = 0;
    std::vector<std::string> m_unanswered;
};

/// Sets an environment variable (nullopt: unsets it) for the life of the object, then puts back
/// what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

/// A temporary data folder with its own profile: sets VELTRANE_INI to a fresh profile whose
/// "data files"/"path" names the folder, and removes both at the end.
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return m_data; }
    const std::filesystem::path& Root() const { return m_root; }
    /// Writes a file (name relative to the data folder, folders created) with these contents.
    std::filesystem::path Write(std::string_view name, std::string_view contents) const;
    /// Reads a whole file of the data folder ("" when missing).
    std::string Read(std::string_view name) const;
    /// Copies a file or folder of the source tree's sample data folder into this one.
    void CopySample(std::string_view name) const;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_data;
    std::string m_oldIni;
    bool m_hadIni = false;
};

/// The process's locale set for a scope (setlocale(LC_ALL, name)), as a desktop program's toolkit
/// sets the desktop's at its start (a decimal comma, the desktop's letter case), and set back
/// after. Ok() is false where the machine lacks the locale; ./build.sh test makes those the tests
/// use.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name = "fi_FI.UTF-8");
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Ok() const { return m_ok; }
    /// Why the locale could not be set.
    std::string Why() const;

private:
    std::string m_name;
    std::string m_old;
    bool m_ok = false;
};

/// Sets the environment a desktop session in locale (e.g. "fi_FI.UTF-8") sets: LANG, LANGUAGE and
/// the regional formats' LC_ variables, with LC_ALL and the other categories unset.
void SetDesktopSessionEnvironment(const std::string& locale);

/// A degree in the units of a position (1/360000 degree), for positions written in degrees.
constexpr int32_t kDeg = 360000;

/// Sets what a test program expects when the runner has not: QT_QPA_PLATFORM=offscreen,
/// VELTRANE_SOURCE_DIR and VELTRANE_BIN_DIR (the source tree and the programs' folder),
/// VELTRANE_INI naming a profile of this process's own and VELTRANE_SHRVX2_NAME a shared-memory
/// segment of its own; and always XDG_CONFIG_HOME and XDG_RUNTIME_DIR naming configuration and
/// runtime folders of this process's own (Qt's own settings, a running program's socket). What
/// it made is removed when the process ends; a second call makes nothing new.
void PrepareTestEnvironment();

/// The source tree (VELTRANE_SOURCE_DIR).
std::filesystem::path SourceDir();
/// The source tree's sample data folder, resources/data.
std::filesystem::path SampleDataDir();
/// Reads a whole file ("" when missing).
std::string ReadFile(const std::filesystem::path& file);
