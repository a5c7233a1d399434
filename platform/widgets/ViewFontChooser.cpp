// The font choice of a ViewFont: the font dialog (with underline and strike-out) followed by the
// colour choice; cancelling either leaves the font as it was.
#include <QColorDialog>
#include <QFontDialog>
#include <QWidget>

#include "ViewFontSet.h"

int ViewFont::ChooseFont(QWidget* parent) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, m_font, parent, QObject::tr("Font"));
    if (!ok) return 0;
    const QColor colour = QColorDialog::getColor(Colour(), parent, QObject::tr("Font colour"));
    if (!colour.isValid()) return 0;
    const int dpiY = parent != nullptr ? parent->logicalDpiY() : 96;
    return ApplyChoice(LogFontFromFont(chosen, dpiY), RefFromColour(colour));
}
