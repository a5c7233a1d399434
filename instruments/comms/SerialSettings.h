#pragma once
// The settings text of a serial port: five fields separated by commas (blanks allowed), the COM
// port number, the baud rate, the parity letter (N, O or E), the data bits and the stop bits,
// for example "2,9600,E,7,1" (COM2, 9600 baud, even parity, 7 data bits, one stop bit).

#include <string>
#include <string_view>

#include "SerialDevice.h"

struct SerialSettings {
    int port = 2;          ///< COM port number, at least 1
    int baudCode = 3;      ///< 0 = 1200, 1 = 2400, 2 = 4800, 3 = 9600, 4 = 19200
    int parity = 2;        ///< 0 none, 1 odd, 2 even
    int dataBitsLess5 = 2; ///< data bits - 5 (2: 7 data bits)
    int twoStopBits = 0;   ///< non-zero: two stop bits

    /// Reads a settings text. Text that does not split into exactly five fields keeps every
    /// default. Port numbers below 1 become 1; baud rates other than 1200, 2400, 4800 and 19200
    /// mean 9600; a parity field starting with E is even, with O odd, anything else none; the
    /// stop field is one stop bit only when it reads 1.
    static SerialSettings FromText(std::string_view text);
    /// The settings text, e.g. "2,9600,E,7,1" (no blanks).
    std::string ToText() const;

    int BaudRate() const; ///< bits per second of the baud code (unknown codes: 9600)
    /// The device line configuration of these settings.
    SerialLineConfig LineConfig() const;
};
