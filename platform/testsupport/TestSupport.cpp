#include "TestSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include "CNumbers.h"
#include "Profile.h"

RecordingUi::RecordingUi() : m_owner(std::this_thread::get_id()) { SetUi(this); }

RecordingUi::~RecordingUi() {
    SetUi(nullptr);
    ReleaseWaiting();
    std::unique_lock lock(m_mutex);
    // Threads still waiting for an answer have gone on before the recorder goes.
    m_released.wait(lock, [this] { return m_waiting == 0; });
    for (const auto& text : m_unanswered)
        ADD_FAILURE() << "a thread waited for an answer to: " << text;
    for (const auto& m : m_messages) ADD_FAILURE() << "unexpected message: " << m.text;
}

void RecordingUi::NeverAnswerOtherThreads() {
    std::lock_guard lock(m_mutex);
    m_neverAnswer = true;
}

void RecordingUi::ReleaseWaiting() {
    std::lock_guard lock(m_mutex);
    m_ending = true;
    m_released.notify_all();
}

void RecordingUi::PostMessage(const std::string& text, unsigned style, const std::string&) {
    std::lock_guard lock(m_mutex);
    m_messages.push_back({text, style, true});
}

int RecordingUi::MessageBox(const std::string& text, unsigned style, const std::string&) {
    std::unique_lock lock(m_mutex);
    m_messages.push_back({text, style});
    if (m_neverAnswer && std::this_thread::get_id() != m_owner) {
        m_unanswered.push_back(text);
        ++m_waiting;
        m_released.wait(lock, [this] { return m_ending; });
        --m_waiting;
        m_released.notify_all();
        return DefaultAnswer(style);
    }
    if (!m_answers.empty()) {
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return DefaultAnswer(style);
}

std::optional<std::string> RecordingUi::AskNumber(const std::string& prompt,
                                                  const std::string&) {
    std::lock_guard lock(m_mutex);
    m_prompts.push_back(prompt);
    if (m_numbers.empty()) return std::nullopt;
    auto t = m_numbers.front();
    m_numbers.pop_front();
    return t;
}

std::optional<std::string> RecordingUi::AskCoordinate(const std::string& prompt, bool longitude) {
    {
        std::lock_guard lock(m_mutex);
        m_coordinatePrompts.push_back((longitude ? "lng " : "lat ") + prompt);
    }
    return AskNumber(prompt, {});
}

void RecordingUi::ScriptAnswers(std::initializer_list<int> answers) {
    std::lock_guard lock(m_mutex);
    m_answers.insert(m_answers.end(), answers);
}

void RecordingUi::ScriptNumbers(std::initializer_list<std::optional<std::string>> texts) {
    std::lock_guard lock(m_mutex);
    m_numbers.insert(m_numbers.end(), texts);
}

std::vector<RecordingUi::Message> RecordingUi::TakeMessages() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_messages, {});
}

std::vector<std::string> RecordingUi::TakeTexts() {
    std::vector<std::string> texts;
    for (auto& m : TakeMessages()) texts.push_back(std::move(m.text));
    return texts;
}

std::vector<std::string> RecordingUi::Prompts() const {
    std::lock_guard lock(m_mutex);
    return m_prompts;
}

std::vector<std::string> RecordingUi::CoordinatePrompts() const {
    std::lock_guard lock(m_mutex);
    return m_coordinatePrompts;
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

TempDataFolder::TempDataFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_root = tmpl;
    m_data = m_root / "data";
    std::filesystem::create_directories(m_data);
    if (const char* old = std::getenv("VELTRANE_INI")) {
        m_hadIni = true;
        m_oldIni = old;
    }
    const auto ini = m_root / "Veltrane.ini";
    setenv("VELTRANE_INI", ini.c_str(), 1);
    ResetAppProfile();
    WriteProfileString("data files", "path", m_data.string());
}

TempDataFolder::~TempDataFolder() {
    if (m_hadIni)
        setenv("VELTRANE_INI", m_oldIni.c_str(), 1);
    else
        unsetenv("VELTRANE_INI");
    ResetAppProfile();
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

std::filesystem::path TempDataFolder::Write(std::string_view name,
                                            std::string_view contents) const {
    const auto file = m_data / std::filesystem::path(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
}

std::string TempDataFolder::Read(std::string_view name) const {
    return ReadFile(m_data / std::filesystem::path(name));
}

void TempDataFolder::CopySample(std::string_view name) const {
    const auto from = SampleDataDir() / std::filesystem::path(name);
    const auto to = m_data / std::filesystem::path(name);
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

ScopedLocale::ScopedLocale(const char* name) : m_name(name) {
    if (const char* old = std::setlocale(LC_ALL, nullptr)) m_old = old;
    m_ok = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() {
    if (m_ok) std::setlocale(LC_ALL, m_old.empty() ? "C" : m_old.c_str());
}

std::string ScopedLocale::Why() const {
    return m_ok ? std::string()
                : "the locale " + m_name + " is missing on this machine (./build.sh test makes it)";
}

namespace {
// What this test process made for itself, removed when it ends: by this process alone, not by a
// child forked from it that happens to call exit().
pid_t g_processOwner = 0;
std::filesystem::path g_processProfileDir;
std::string g_processSharedMemory;
void RemoveProcessFiles() {
    if (getpid() != g_processOwner) return;
    std::error_code ec;
    if (!g_processProfileDir.empty()) std::filesystem::remove_all(g_processProfileDir, ec);
    if (!g_processSharedMemory.empty()) shm_unlink(g_processSharedMemory.c_str());
}
}  // namespace

// In the sanitizer build, undefined behaviour fails the test that meets it (the sanitizer's own
// default only prints, which a passing test's hidden output would swallow). The runtime asks for
// these defaults; without it the function is never called.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

void SetDesktopSessionEnvironment(const std::string& locale) {
    // As a desktop session sets it: the language for the whole session, the regional formats
    // apart, and nothing that overrides both.
    const std::string language = locale.substr(0, locale.find('_'));
    setenv("LANG", locale.c_str(), 1);
    setenv("LANGUAGE", (language + ":en").c_str(), 1);
    for (const char* category :
         {"LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_PAPER", "LC_MEASUREMENT"})
        setenv(category, locale.c_str(), 1);
    for (const char* category : {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_NAME",
                                 "LC_ADDRESS", "LC_TELEPHONE", "LC_IDENTIFICATION"})
        unsetenv(category);
}

void PrepareTestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A run on a desktop in another language (DESKTOP_LOCALE, veltrane_run_in_desktop_locale):
    // the environment its session sets, which the process takes now, as a host program's toolkit
    // does at its start, and keeps (a QApplication takes it again).
    if (const char* desktop = std::getenv("VELTRANE_TEST_DESKTOP_LOCALE")) {
        SetDesktopSessionEnvironment(desktop);
        if (std::setlocale(LC_ALL, "") == nullptr) {
            CFprintf(stderr, "the locale %s is missing on this machine (./build.sh test makes it)\n",
                     desktop);
            std::exit(1);
        }
    }
    setenv("VELTRANE_SOURCE_DIR", VELTRANE_TEST_SOURCE_DIR, 0);
    setenv("VELTRANE_BIN_DIR", VELTRANE_TEST_BIN_DIR, 0);
    // Settings and runtime folders of this process's own: the program's profile unless the runner
    // named one, the desktop's configuration folder, where Qt keeps its own settings (the file
    // dialog's last folder and history), and the session's runtime folder, where a running copy
    // of a program leaves its socket; and a shared-memory segment of its own unless the runner
    // named one. Test programs run side by side never meet each other's, and nothing is left
    // behind. Made once, however often this is called.
    if (g_processOwner == 0) {
        g_processOwner = getpid();
        std::atexit(RemoveProcessFiles);
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "veltrane-profile-XXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) g_processProfileDir = tmpl;
        if (std::getenv("VELTRANE_SHRVX2_NAME") == nullptr) {
            g_processSharedMemory = "/veltrane-test-" + std::to_string(getpid());
            setenv("VELTRANE_SHRVX2_NAME", g_processSharedMemory.c_str(), 1);
        }
    }
    if (!g_processProfileDir.empty()) {
        if (std::getenv("VELTRANE_INI") == nullptr)
            setenv("VELTRANE_INI", (g_processProfileDir / "Veltrane.ini").c_str(), 1);
        std::error_code ec;
        std::filesystem::create_directories(g_processProfileDir / "config", ec);
        setenv("XDG_CONFIG_HOME", (g_processProfileDir / "config").c_str(), 1);
        const auto runtime = g_processProfileDir / "runtime";
        if (::mkdir(runtime.c_str(), 0700) == 0 || std::filesystem::is_directory(runtime, ec))
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ResetAppProfile();
}

std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("VELTRANE_SOURCE_DIR")) return dir;
    return std::filesystem::current_path();
}

std::filesystem::path SampleDataDir() { return SourceDir() / "resources" / "data"; }

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
