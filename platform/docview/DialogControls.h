#pragma once
// Small helpers of the windows and dialogs: a control named by its number (tests and handlers
// find a control by it), our UTF-8 strings as Qt text, and list columns fitted to their texts.

#include <QFontMetrics>
#include <QString>
#include <QTreeView>

#include <string>

/// Names control w by its number, returning it.
template <class W>
W* Named(W* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

/// A UTF-8 std::string as a QString.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }

/// Each column of a list as wide as its heading and its widest text, and a gap of two average
/// characters so that neighbouring columns do not run together.
inline void FitColumnsToContents(QTreeView* list) {
    const int gap = 2 * list->fontMetrics().averageCharWidth();
    const int columns = list->model() != nullptr ? list->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        list->resizeColumnToContents(c);
        list->setColumnWidth(c, list->columnWidth(c) + gap);
    }
}
