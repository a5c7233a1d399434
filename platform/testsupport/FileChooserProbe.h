#pragma once
// File choosers in the window tests: the folder one shows as it opens (a user who opens a file
// expects to start in the data folder), and answering one with a name as a user types it.
#include <functional>
#include <string>

class QWidget;

/// Runs open(), which is to open a modal QFileDialog, and returns the absolute folder that
/// dialog showed first (the dialog is then cancelled); "-" when no file dialog opened.
std::string FolderOfFileChooser(const std::function<void()>& open);

/// Answers the file dialog fileDialog (shown, modal) with path (absolute, or relative to the
/// dialog's folder) as a user types it into the name box, and accepts it. When fileDialog is no
/// QFileDialog with a name box the test fails and the window is closed, so the test goes on.
void ChooseFile(QWidget* fileDialog, const std::string& path);
