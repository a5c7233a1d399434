#pragma once
// The desktop a window test runs on. A desktop's platform theme (QT_QPA_PLATFORMTHEME, a
// qt6ct or KDE configuration) hands the program its own style, palette, font and stock icons;
// the tests set their own, so that they pass whatever the desktop of the machine sets:
// - every GUI test program starts on Fusion with its standard (light) palette and Qt's fallback
//   font, DejaVu Sans 9 pt (UseTestDesktop, from the test programs' application object);
// - a test of a dark or light desktop sets that palette (ScopedDesktopPalette);
// - a test that a window shows its texts whole runs at each desktop font size a navigator may
//   have, from the fallback to the largest (AtEachDesktopFontSize).
// Header only: the test programs' shared application object takes it without a library.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>
#include <functional>
#include <string>

/// Qt's fallback font without a desktop: DejaVu Sans 9 pt (12 px at 96 dpi).
inline constexpr int kFallbackFontPoints = 9;
/// The desktop font sizes at which every window's texts must show whole: the fallback, a large
/// desktop's and the largest a navigator is expected to choose (GNOME and Ubuntu use 11 pt, KDE
/// 10 pt; navigators often choose larger, up to 14 pt).
inline constexpr int kDesktopFontPoints[] = {kFallbackFontPoints, 12, 14};

/// The desktop's general font at a size, as a platform theme hands it to the program.
inline QFont DesktopFont(int points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    return font;
}

/// The look every GUI test starts from, whatever the desktop's platform theme set: the Fusion
/// style, its own palette and the fallback font. Called once the application object is made.
inline void UseTestDesktop() {
    // A platform theme may hand over its settings at the application's first turn of the event
    // loop (qt6ct does): they come first, the tests' own after.
    QCoreApplication::processEvents();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
    }
    QApplication::setFont(DesktopFont(kFallbackFontPoints));
}

/// The desktop's font at points for the life of the object (windows made meanwhile take it as
/// they take the desktop's), then the fallback again.
class ScopedDesktopFont {
public:
    explicit ScopedDesktopFont(int points) { QApplication::setFont(DesktopFont(points)); }
    ~ScopedDesktopFont() { QApplication::setFont(DesktopFont(kFallbackFontPoints)); }
    ScopedDesktopFont(const ScopedDesktopFont&) = delete;
    ScopedDesktopFont& operator=(const ScopedDesktopFont&) = delete;
};

/// Runs check once at each of kDesktopFontPoints, with the desktop's font at that size from
/// before check opens its windows; a failure names the size.
inline void AtEachDesktopFontSize(const std::function<void(int points)>& check) {
    for (int points : kDesktopFontPoints) {
        SCOPED_TRACE("desktop font " + std::to_string(points) + " pt");
        ScopedDesktopFont font(points);
        check(points);
    }
}
