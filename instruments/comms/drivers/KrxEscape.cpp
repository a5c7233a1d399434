/*
 * Applies the escaping KrxEscape.h describes. Each backslash, zero byte and carriage return
 * becomes two bytes. KrxUnescape reverses this and fails on any other escape pair.
 */
#include "KrxEscape.h"

std::string KrxEscape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 4);
    for (const char c : bytes) {
        if (c == '\\') out += "\\\\";
        else if (c == '\0') out += "\\0";
        else if (c == '\r') out += "\\n";
        else out += c;
    }
    return out;
}

std::optional<std::string> KrxUnescape(std::string_view escaped) {
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
            continue;
        }
        // A backslash as the last byte has nothing to pair with, so the field is refused.
        if (++i == escaped.size()) return std::nullopt;
        switch (escaped[i]) {
        case '\\': out += '\\'; break;
        case '0': out += '\0'; break;
        case 'n': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}
