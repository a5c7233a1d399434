#pragma once
// Small helpers of the windows and dialogs: a control named by its number (tests and handlers
// find a control by it), and our UTF-8 strings as Qt text.

#include <QString>

#include <string>

/// Names control w by its number, returning it.
template <class W>
W* Named(W* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

/// A UTF-8 std::string as a QString.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
