/*
 * Reads and writes the setup text of the GRIB request, and builds the request line and the mail
 * that carries it. Parsing runs on a Words cursor that skips each line's label word and reads
 * numbers the way scanf does, so the text that FormatGribRequestSetup writes reads back as the
 * same numbers. FormatGribRequest turns the selected indices into hours and field codes.
 * GribRequestMail checks the profile's address before it makes a mail.
 */
#include "GribRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "CNumbers.h"
#include "Profile.h"
#include "TextUtil.h"
#include "UiServices.h"

namespace {

// A cursor over whitespace-separated words that reads numbers the way scanf's "%d" does: a
// word that is not a number is left where it is.
class Words {
public:
    explicit Words(std::string_view text) : m_text(text) {}
    bool SkipWord() {
        SkipSpace();
        if (m_at == m_text.size()) return false;
        while (m_at < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
        return true;
    }
    // Reads an optional sign, then digits. With no digit it returns nothing and leaves the cursor
    // at that word, for SkipWord to take. Digits stop at any other character: "12abc" gives 12 and
    // leaves "abc" as the next word.
    std::optional<int> Int() {
        SkipSpace();
        std::size_t at = m_at;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-')) ++at;
        const std::size_t digits = at;
        while (at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[at]))) ++at;
        if (at == digits) return std::nullopt;
        // Out-of-range numbers are held at the int limits, as the library does.
        const long long v = std::strtoll(std::string(m_text.substr(m_at, at - m_at)).c_str(), nullptr, 10);
        m_at = at;
        return static_cast<int>(std::max<long long>(std::min<long long>(v, 2147483647LL), -2147483647LL - 1));
    }

private:
    void SkipSpace() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    }
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Skips the label, reads a count, then reads up to that many numbers. A count of 0 or below reads
// none, and a word that is not a number ends the list: "times 3 1 0 fields" yields {1, 0} and
// leaves "fields" for the next call.
void ReadFlags(Words& in, std::vector<int>* flags) {
    if (!in.SkipWord()) return;
    const auto count = in.Int();
    if (!count) return;
    for (int i = 0; i < *count; ++i) {
        const auto f = in.Int();
        if (!f) return;
        flags->push_back(*f);
    }
}

void AppendFlags(std::string& out, const char* word, const std::vector<int>& flags) {
    out += word;
    out += " " + std::to_string(flags.size());
    for (int f : flags) out += " " + std::to_string(f);
    out += "\n";
}

}  // namespace

GribRequestSetup DefaultGribRequestSetup() {
    GribRequestSetup s;
    s.times.assign(kGribRequestHours.size(), 1);
    s.fields = {1, 0, 0};
    return s;
}

GribRequestSetup ParseGribRequestSetup(std::string_view text) {
    GribRequestSetup s;
    // Set to 0 so that a resolution that does not read stays 0; the longitude is read only after
    // the latitude has read.
    s.latResolution = s.lonResolution = 0;
    Words in(text);
    if (in.SkipWord()) {
        if (const auto v = in.Int()) {
            s.latResolution = *v;
            if (const auto w = in.Int()) s.lonResolution = *w;
        }
    }
    ReadFlags(in, &s.times);
    ReadFlags(in, &s.fields);
    return s;
}

std::string FormatGribRequestSetup(const GribRequestSetup& s) {
    std::string out = "resolution " + std::to_string(s.latResolution) + " " + std::to_string(s.lonResolution) + "\n";
    AppendFlags(out, "times", s.times);
    AppendFlags(out, "fields", s.fields);
    return out;
}

std::string GribAreaText(long value, bool longitude, int digits) {
    const char side = longitude ? (value < 0 ? 'W' : 'E') : (value < 0 ? 'S' : 'N');
    // Negating in unsigned arithmetic turns even the most negative long positive without overflow;
    // -5 as a longitude with 3 digits gives "005W".
    const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    char text[40];
    CSnprintf(text, sizeof text, "%0*lu%c", digits, magnitude, side);
    return text;
}

std::string FormatGribRequest(const std::string& bottom, const std::string& top, const std::string& left,
                              const std::string& right, int latResolution, int lonResolution,
                              const std::vector<int>& times, const std::vector<int>& fields) {
    std::string out = "grib:" + bottom + "," + top + "," + left + "," + right + "|";
    out += std::to_string(latResolution) + "," + std::to_string(lonResolution) + "|";
    bool first = true;
    for (int i : times) {
        // Indices outside the table are dropped, and first puts commas only between written items:
        // indices {0, 1, 2} give "0,12,24".
        if (i < 0 || i >= static_cast<int>(kGribRequestHours.size())) continue;
        out += (first ? "" : ",") + std::to_string(kGribRequestHours[static_cast<std::size_t>(i)]);
        first = false;
    }
    out += "|";
    first = true;
    for (int i : fields) {
        if (i < 0 || i >= static_cast<int>(kGribRequestFieldCodes.size())) continue;
        out += std::string(first ? "" : ",") + kGribRequestFieldCodes[static_cast<std::size_t>(i)];
        first = false;
    }
    return out + "\n\n";
}

std::optional<MailMessage> GribRequestMail(const std::string& request) {
    const std::string address =
        GetProfileString("mail", "grib request address", kGribRequestDefaultAddress);
    // Otherwise the user sees the address in printable form, together with the profile key, and
    // the caller gets nothing to send.
    if (!IsPlainMailAddress(address)) {
        Ui().MessageBox("Cannot send the GRIB request: \"" + Printable(address) +
                            "\" is not one plain mail address (profile section \"mail\", key "
                            "\"grib request address\")",
                        MB_OK | MB_ICONWARNING);
        return std::nullopt;
    }
    return MailMessage{"grib request", request, address};
}
