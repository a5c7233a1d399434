/*
 * Reads a number from an edit box and accepts it only inside an inclusive range; otherwise it
 * warns with that range and puts focus and selection back on the box.
 */
#include "RangeCheck.h"

#include <QLineEdit>

#include <cmath>
#include <cstdio>

#include "CNumbers.h"
#include "TypedNumber.h"
#include "UiServices.h"

namespace {

constexpr char kRangeDegreeSign[] = "\xC2\xB0";  // UTF-8

}  // namespace

std::optional<double> ReadRangedNumber(QLineEdit* box, double low, double high, bool integer) {
    std::optional<double> v;
    if (integer) {
        QString text = box->text().trimmed();
        // A trailing degree sign is dropped, so "45°" reads as 45.
        if (text.endsWith(QChar(0xB0))) text.chop(1);
        bool ok = false;
        const int whole = text.trimmed().toInt(&ok);
        if (ok) v = whole;
    } else {
        v = ReadTypedDecimal(box->text().toStdString(), kRangeDegreeSign);
    }
    // NaN and infinities fail here, as does an unparsed box.
    if (v && std::isfinite(*v) && *v >= low && *v <= high) return v;
    char message[128];
    CSnprintf(message, sizeof message,
              integer ? "Please enter an integer between %.0f and %.0f." : "Please enter a number between %g and %g.",
              low, high);
    Ui().MessageBox(message, MB_OK | MB_ICONWARNING);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}
