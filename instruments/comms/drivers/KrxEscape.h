#pragma once
// The escaping of binary fields on the KRX link (and the two-boat telemetry link): a backslash
// is sent as two backslashes, a zero byte as a backslash and '0', a carriage return as a
// backslash and 'n'; every other byte as it is. A frame ends with a carriage return, which thus
// never occurs inside one.

#include <optional>
#include <string>
#include <string_view>

std::string KrxEscape(std::string_view bytes);
/// The bytes of an escaped field; nullopt when a backslash is followed by anything but '\\',
/// '0' or 'n', or ends the field.
std::optional<std::string> KrxUnescape(std::string_view escaped);
