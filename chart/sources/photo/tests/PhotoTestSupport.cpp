/*
 * Helpers for the photo layer tests. They write a ".geo" reference file, provide a chart window
 * that supplies its picture to a warp and records photochart's notices, and switch the current
 * folder for the length of a scope. They also drive photochart's rotation point chooser with
 * synthetic clicks.
 */
#include "PhotoTestSupport.h"

#include <fstream>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

#include "IF_Display.h"
#include "PhotoChartLayer.h"

namespace {
// Writes the four bytes lowest first whatever the host's byte order; 0x01020304 is written as 04
// 03 02 01.
void PutInt(std::ofstream& out, int32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
}
}  // namespace

// The layout is a type word, 16 zero words, then ten words per point: x, y, lat, lon and six
// zeros. Three points give 4 + 64 + 120 = 188 bytes.
void WriteGeoFile(const std::filesystem::path& path, int type, const GeoPointRecord* points,
                  int count) {
    // Truncating lets a test rewrite a ".geo" file already written in SetUp.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    PutInt(out, type);
    for (int i = 0; i < 16; ++i) PutInt(out, 0);
    for (int i = 0; i < count; ++i) {
        PutInt(out, points[i].x);
        PutInt(out, points[i].y);
        PutInt(out, points[i].lat);
        PutInt(out, points[i].lon);
        for (int k = 0; k < 6; ++k) PutInt(out, 0);
    }
}

bool ChartWindow::event(QEvent* e) {
    if (e->type() == ChartPictureEvent::EventType()) {
        static_cast<ChartPictureEvent*>(e)->picture = m_picture;
        return true;
    }
    if (e->type() == static_cast<QEvent::Type>(kPhotochartNoticeEvent)) {
        const auto* n = static_cast<const IF_NoticeEvent*>(e);
        codes.push_back(n->code);
        // A notice without a value records 0, so codes and values stay the same length.
        values.push_back(n->value != nullptr ? *n->value : 0.0f);
        return true;
    }
    return QObject::event(e);
}

// The old folder is read before the change; the change itself throws if the folder cannot be
// entered.
CurrentFolder::CurrentFolder(const std::filesystem::path& folder)
    : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing.
    std::filesystem::current_path(m_old, ec);
}

void CloseChooserWindows() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle().startsWith("Veltrane Rvx")) top->close();
    // Processing events lets the close requests take effect before the caller goes on.
    QApplication::processEvents();
}

// The last direct child of the visible chooser that is not a toolbar receives a press and a
// release at the centre, then at the point below, each sent at once.
void ChooseWarpPoints(QPoint centre, QPoint below) {
    QWidget* view = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().contains("Choose Rotation Point")) {
            for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (qobject_cast<QToolBar*>(child) == nullptr) view = child;
        }
    // In a void function the failed assertion returns at once, so no clicks are sent.
    ASSERT_NE(view, nullptr) << "the chooser window is open";
    // The window takes no click in its first two seconds (the click that opened it).
    QTest::qWait(2100);
    for (QPoint at : {centre, below})
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        }
}
