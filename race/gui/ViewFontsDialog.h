#pragma once
// A small dialog over a window's font set: a "Set ..." button beside the name of each font, each
// opening the font chooser on its font (which saves the set when a font is chosen), and "OK".

#include <QDialog>

#include <functional>
#include <vector>

class ViewFontSet;

class ViewFontsDialog : public QDialog {
public:
    struct Entry {
        const char* label;
        int buttonId;  ///< the control number of its "Set ..." button
    };
    /// Entry i sets font i of fonts; chosen runs after a font was chosen.
    ViewFontsDialog(int dialogId, const char* title, const std::vector<Entry>& entries,
                    ViewFontSet& fonts, std::function<void()> chosen, QWidget* parent = nullptr);
};
