/*
 * Turns an application record into one comma-separated text and back, and derives from it a wire
 * form, a copy for storage and two validity checks. Encode writes the title, five texts, the card
 * type, the expiry as two-digit year, month and day, then seven texts. Commas inside texts become
 * "@|@|" so that Decode can split on plain commas and restore them. WireFormOf re-marks that text
 * for sending.
 */
#include "ApplicationRecord.h"

#include <cstdlib>

#include "CNumbers.h"

namespace {

constexpr char kCommaInText[] = "@|@|";
constexpr char kWireSeparator[] = "@@@@";

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // Searching on from after the inserted text means a replacement that itself contains the
    // searched text is never rescanned.
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
}

std::string Escaped(std::string text) {
    ReplaceAll(text, ",", kCommaInText);
    return text;
}

std::string TwoDigits(int v) {
    char text[8];
    // Keeps the last two digits, also of negatives: 2024 gives "24", -7 gives (-7 + 100) % 100 =
    // 93.
    CSnprintf(text, sizeof text, "%02d", ((v % 100) + 100) % 100);
    return text;
}

// The next field of rest (up to the next "," or the end), removed from rest with its ",".
std::string NextField(std::string& rest, bool& found) {
    // found is false only once rest is empty, so a shorter stored text leaves the later members as
    // they were; an empty field in the middle still counts and sets "" or 0.
    found = !rest.empty();
    const auto comma = rest.find(',');
    std::string field = rest.substr(0, comma);
    // With no comma left, the whole rest is taken and rest becomes empty.
    rest.erase(0, comma == std::string::npos ? rest.size() : comma + 1);
    ReplaceAll(field, kCommaInText, ",");
    return field;
}

}  // namespace

std::string ApplicationRecord::Encode() const {
    std::string out = std::to_string(title);
    for (const std::string* text : {&firstName, &lastName, &middleInitial, &suffix, &billingAddress})
        out += "," + Escaped(*text);
    out += "," + std::to_string(cardType);
    out += "," + TwoDigits(expiryYear) + "," + TwoDigits(expiryMonth) + "," + TwoDigits(expiryDay);
    for (const std::string* text : {&cardNumber, &primaryPhone, &alternatePhone, &email,
                                    &preferredUser, &alternateUser, &password})
        out += "," + Escaped(*text);
    return out;
}

void ApplicationRecord::Decode(const std::string& stored) {
    std::string rest = stored;
    bool found = false;
    // atoi reads a non-numeric field as 0.
    auto number = [&](int& v) {
        const std::string f = NextField(rest, found);
        if (found) v = std::atoi(f.c_str());
    };
    auto text = [&](std::string& v) {
        std::string f = NextField(rest, found);
        if (found) v = std::move(f);
    };
    number(title);
    text(firstName);
    text(lastName);
    text(middleInitial);
    text(suffix);
    text(billingAddress);
    number(cardType);
    number(expiryYear);
    number(expiryMonth);
    number(expiryDay);
    text(cardNumber);
    text(primaryPhone);
    text(alternatePhone);
    text(email);
    text(preferredUser);
    text(alternateUser);
    text(password);
}

std::string WireFormOf(const std::string& stored) {
    std::string wire = stored;
    ReplaceAll(wire, ",", kWireSeparator);
    // Field commas must become "@@@@" before escaped commas are restored, or the restored commas
    // would be turned into separators too.
    ReplaceAll(wire, kCommaInText, ",");
    return kWireSeparator + wire;
}

std::string ApplicationRecord::WireForm() const { return WireFormOf(Encode()); }

ApplicationRecord ApplicationRecord::ForStorage() const {
    ApplicationRecord kept = *this;
    // Only the last four characters stay: a 16-digit number keeps digits 13 to 16; four or fewer
    // stay whole.
    if (kept.cardNumber.size() > 4) kept.cardNumber.erase(0, kept.cardNumber.size() - 4);
    return kept;
}

bool ApplicationRecord::Complete() const {
    // The middle initial, suffix, card type, expiry and alternate phone are not required.
    for (const std::string* text : {&firstName, &lastName, &billingAddress, &cardNumber,
                                    &primaryPhone, &email, &preferredUser, &alternateUser,
                                    &password})
        if (text->empty()) return false;
    return true;
}

bool ApplicationRecord::LineBreaksValid() const {
    for (const std::string* text : {&firstName, &lastName, &middleInitial, &suffix, &cardNumber,
                                    &primaryPhone, &alternatePhone, &email, &preferredUser,
                                    &alternateUser, &password})
        if (text->find_first_of("\r\n") != std::string::npos) return false;
    // The billing address may break lines only with "\r\n" pairs; a lone "\r" or "\n" fails, while
    // every other text may hold neither.
    for (std::size_t i = 0; i < billingAddress.size(); ++i) {
        if (billingAddress[i] == '\r' && (i + 1 >= billingAddress.size() || billingAddress[i + 1] != '\n'))
            return false;
        if (billingAddress[i] == '\n' && (i == 0 || billingAddress[i - 1] != '\r')) return false;
    }
    return true;
}
