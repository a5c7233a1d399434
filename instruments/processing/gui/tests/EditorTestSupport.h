#pragma once
// What the polar editor's window tests share: a small application with the table template, and
// a way to act on the modal dialog a command is about to run.

#include <functional>
#include <memory>
#include <string>

#include "App.h"
#include "FileChooserProbe.h"  // ChooseFile, for the tests that answer a file dialog

class DocTemplate;
class QAction;
class QMenu;
class QWidget;
class VSpreadDoc;
class VSpreadFrm;

class EditorApp : public App {
public:
    EditorApp();
    ~EditorApp() override;
    /// Opens a table window the way the table commands do; null when no frame could be made.
    VSpreadDoc* Open(int kind, const std::string& path);
    static VSpreadFrm* Frame(VSpreadDoc* doc);

private:
    DocTemplate* m_table;
};

/// The item of command id in menu, or null.
QAction* MenuItem(QMenu* menu, int id);

/// Runs act on the next modal window as soon as it shows (the test fails when none shows within
/// five seconds).
void WhenModal(std::function<void(QWidget*)> act);
