/*
 * Compiles report template lines into marker text plus ReportItem objects, renders them back, and
 * appends text to log files by open-append-close. Each second a block's Tick accumulates all its
 * items, and when due it renders, writes, reschedules and restarts them; LogFile::Tick drives its
 * blocks only while the file is on. Render pairs the nth marker with the nth item, so AddLine must
 * push markers and items in the same order.
 */
#include "LogFile.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "DataFolder.h"

namespace {

// The letters that make ".x" a code; a dot before any other character is copied as text.
bool IsCode(char c) {
    switch (c) {
        case 'A': case 'B': case 'C': case 'D': case 'L': case 'N': case 'P': case 'Q': case 'T':
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---------------------------------------------------------------- LogBlock

void LogBlock::AddLine(std::string_view line) {
    TemplateLine compiled;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\n' || c == '\r') continue;
        // A dot before a non-code character is copied together with that character, so ".."
        // escapes a dot: "..A" gives the text ".A", not a code. A dot at the line's end or before
        // a line break is kept alone.
        if (c != '.' || i + 1 >= line.size() || !IsCode(line[i + 1])) {
            compiled.text += c;
            if (c == '.' && i + 1 < line.size() && line[i + 1] != '\n' && line[i + 1] != '\r') {
                compiled.text += line[i + 1];
                ++i;
            }
            continue;
        }
        const char code = line[++i];
        long long number = -1;
        // Only A and L take a number, at most 15 digits so it fits a long long; ".A12" gives code
        // 'A' with 12, a bare ".A" gives -1.
        if (code == 'A' || code == 'L') {
            int digits = 0;
            while (digits < 15 && i + 1 < line.size() &&
                   std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
                number = (number < 0 ? 0 : number * 10) + (line[++i] - '0');
                ++digits;
            }
        }
        m_items.push_back(MakeReportItem(code, number));
        compiled.text += TemplateLine::kMarker;
    }
    if (compiled.text.size() > TemplateLine::kMaxChars) compiled.text.resize(TemplateLine::kMaxChars);
    m_lines.push_back(std::move(compiled));
}

std::string LogBlock::Render() const {
    std::string out;
    std::size_t item = 0;
    for (const TemplateLine& line : m_lines) {
        for (char c : line.text) {
            if (c != TemplateLine::kMarker) {
                out += c;
            } else if (item < m_items.size()) {
                m_items[item++]->Print(out);
            }
        }
        out += '\n';
    }
    return out;
}

bool LogBlock::Tick(long long t, const std::filesystem::path& file) {
    for (auto& item : m_items) item->Accumulate();
    if (t < m_due) return false;
    // The next whole multiple of the interval after t: with interval 60 and t 1000, 1000 - 40 + 60
    // = 1020.
    m_due = t - (t % m_interval) + m_interval;
    // The values are printed now, after this second entered the averages.
    if (!file.empty()) AppendToLog(file, Render());
    for (auto& item : m_items) item->Restart();
    return true;
}

// ---------------------------------------------------------------- LogFile

LogFile::LogFile(std::string name, std::filesystem::path path, bool on)
    : m_name(std::move(name)), m_path(std::move(path)), m_on(on) {}

LogBlock& LogFile::AddBlock(long intervalSeconds) {
    m_blocks.push_back(std::make_unique<LogBlock>(intervalSeconds));
    return *m_blocks.back();
}

void LogFile::Tick(long long t) {
    if (!m_on) return;
    for (auto& block : m_blocks) block->Tick(t, m_path);
}

bool LogFile::AppendEntry(const std::string& text, int tries, std::string* why) {
    for (int i = 0; i < tries; ++i) {
        // The sleep comes only between tries; tries of 0 writes nothing, returns false and leaves
        // *why unchanged.
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (AppendToLog(m_path, text + "\n", why)) return true;
    }
    return false;
}

bool AppendToLog(const std::filesystem::path& path, std::string_view text, std::string* why) {
    const auto fail = [why](int error) {
        if (why != nullptr) *why = std::strerror(error);
        return false;
    };
    if (path.empty()) return fail(ENOENT);
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) {
        // errno is saved before EnsureLogFolder can change it, so the reason given is that of the
        // failed open.
        const int error = errno;
        // Only a log directly in the log folder gets the folder made and a second open; any other
        // path fails with the first error.
        if (path.parent_path() != LogFolder() || !EnsureLogFolder()) return fail(error);
        f = std::fopen(path.c_str(), "a");
        if (f == nullptr) return fail(errno);
    }
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        const int error = errno;
        std::fclose(f);
        return fail(error);
    }
    // fclose flushes the buffered text, so its failure also means the entry may not be written.
    if (std::fclose(f) != 0) return fail(errno);
    return true;
}
