/*
 * Parses and formats the five-field settings text, and maps the baud code to bits per second and
 * to the device's line configuration.
 */
#include "SerialSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CNumbers.h"
#include "Tokenizers.h"

SerialSettings SerialSettings::FromText(std::string_view text) {
    SerialSettings s;
    if (text.empty()) return s;
    // A writable, zero-terminated copy for SplitFields, held in 128 bytes, so longer text is cut
    // at 127 characters.
    char line[128];
    const std::size_t n = std::min(text.size(), sizeof line - 1);
    std::memcpy(line, text.data(), n);
    line[n] = '\0';
    char* fields[8] = {};
    // One field more than we want, so that a sixth field shows.
    const int count = SplitFields(line, fields, ", ", 6, std::size(fields));
    // Both "2,9600,E,7" (four fields) and "2,9600,E,7,1,x" (six) leave every default.
    if (count != 5) return s;
    s.port = std::max(1, std::atoi(fields[0]));
    switch (std::atoi(fields[1])) {
    case 1200: s.baudCode = 0; break;
    case 2400: s.baudCode = 1; break;
    case 4800: s.baudCode = 2; break;
    case 19200: s.baudCode = 4; break;
    // Unknown rates, 9600 itself included, take code 3; BaudRate maps code 3 and any unknown code
    // back to 9600.
    default: s.baudCode = 3; break;
    }
    s.parity = fields[2][0] == 'E' ? 2 : fields[2][0] == 'O' ? 1 : 0;
    s.dataBitsLess5 = std::atoi(fields[3]) - 5;
    // Only a field reading 1 gives one stop bit: "1.5" reads as 1 and gives one, while "2" or "0"
    // give two.
    s.twoStopBits = std::atoi(fields[4]) == 1 ? 0 : 1;
    return s;
}

int SerialSettings::BaudRate() const {
    switch (baudCode) {
    case 0: return 1200;
    case 1: return 2400;
    case 2: return 4800;
    case 4: return 19200;
    default: return 9600;
    }
}

std::string SerialSettings::ToText() const {
    char buf[64];
    CSnprintf(buf, sizeof buf, "%d,%d,%c,%d,%d", port, BaudRate(),
              parity == 1 ? 'O' : parity == 2 ? 'E' : 'N', dataBitsLess5 + 5,
              twoStopBits ? 2 : 1);
    return buf;
}

SerialLineConfig SerialSettings::LineConfig() const {
    return {BaudRate(), parity, dataBitsLess5 + 5, twoStopBits != 0};
}
