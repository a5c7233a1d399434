#pragma once
// A window's control found by its number (its objectName), as the window tests find them.

#include <QString>
#include <QWidget>

template <class W>
W* Child(QWidget* parent, int id) {
    return parent->findChild<W*>(QString::number(id));
}
