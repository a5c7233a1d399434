#pragma once
// The folder a file chooser shows as it opens, for the window tests: a user who opens a file
// expects to start in the data folder.
#include <functional>
#include <string>

/// Runs open(), which is to open a modal QFileDialog, and returns the absolute folder that
/// dialog showed first (the dialog is then cancelled); "-" when no file dialog opened.
std::string FolderOfFileChooser(const std::function<void()>& open);
