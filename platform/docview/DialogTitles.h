#pragma once
// Dialog titles shown whole: a dialog narrower than its title (plus the title bar's icon and
// buttons) is widened when it is shown or retitled, so the window manager does not cut the
// title to "Chang...ading".

class QWidget;

/// The width a window needs for its whole title in the title bar (pixels).
int TitleBarWidthFor(const QWidget* window);
/// Installs the widening for every dialog of the application (once; needs a QApplication).
void KeepDialogTitlesWhole();
