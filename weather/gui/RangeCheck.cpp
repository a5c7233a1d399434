#include "RangeCheck.h"

#include <QLineEdit>

#include <cmath>
#include <cstdio>

#include "CNumbers.h"
#include "UiServices.h"

std::optional<double> ReadRangedNumber(QLineEdit* box, double low, double high, bool integer) {
    QString text = box->text().trimmed();
    if (text.endsWith(QChar(0xB0))) text.chop(1);
    bool ok = false;
    const double v = integer ? text.trimmed().toInt(&ok) : text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && v >= low && v <= high) return v;
    char message[128];
    CSnprintf(message, sizeof message,
              integer ? "Please enter an integer between %.0f and %.0f." : "Please enter a number between %g and %g.",
              low, high);
    Ui().MessageBox(message, MB_OK | MB_ICONWARNING);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}
