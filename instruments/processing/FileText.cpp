#include "FileText.h"

#include <fstream>
#include <ios>
#include <iterator>

#include "AtomicFile.h"

std::string ReadFileText(const std::filesystem::path& file) {
    // A folder (or anything else) under the file's name reads as a file that is not there: the
    // stream library throws on a read error there, and a dialog must never see that.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "0";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "0";
    std::string raw;
    try {
        raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return "0";
    }
    constexpr std::size_t kMax = kFileTextBufferSize - 1;
    std::string out;
    out.reserve(raw.size() < kMax ? raw.size() + 32 : kMax);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        std::string_view piece(&raw[i], 1);
        if (c == '\n' && (i == 0 || raw[i - 1] != '\r')) piece = "\r\n";
        else if (c == '\r' && (i + 1 >= raw.size() || raw[i + 1] != '\n')) piece = "\r\n";
        // Never split a line end over the cut.
        if (out.size() + piece.size() > kMax) break;
        out += piece;
    }
    return out;
}

bool WriteFileText(const std::filesystem::path& file, std::string_view text, std::string* why) {
    return WriteFileAtomically(file, text, why);
}
