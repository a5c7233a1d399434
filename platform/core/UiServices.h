#pragma once
// What logic and worker threads may ask of the user interface: a message box, a number from the
// on-screen keypad, a progress bar. Logic never shows a window itself; the desktop program
// installs an implementation that runs each request on the user-interface thread, and tests
// install a recorder that answers as scripted and keeps the texts.

#include <optional>
#include <string>

// Message box styles and answers, with the values the desktop framework gives them.
enum MessageBoxStyle : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

/// The buttons a style offers, first to last (0 ends the list).
const int* MessageBoxButtons(unsigned style);
/// The answer a box gives when it is simply confirmed: its default button.
int DefaultAnswer(unsigned style);

class UiServices {
public:
    virtual ~UiServices() = default;
    /// A modal message box; returns the button pressed (IDOK, IDYES...).
    virtual int MessageBox(const std::string& text, unsigned style = MB_OK,
                           const std::string& caption = {}) = 0;
    /// A message that needs no answer, for code that must never wait for a person: a thread
    /// that serves a peer, a port or a timer, or code that holds a lock another thread needs.
    /// The caller goes on at once, on any thread; the user-interface thread shows the message
    /// when its loop next turns, and a message still showing is not shown a second time. The
    /// default shows it as MessageBox does (right for services that never wait).
    virtual void PostMessage(const std::string& text, unsigned style = MB_OK,
                             const std::string& caption = {});
    /// The on-screen number keypad with a prompt and a starting text; nullopt when cancelled.
    virtual std::optional<std::string> AskNumber(const std::string& prompt,
                                                 const std::string& initial = {}) = 0;
    /// The keypad at a position prompt: a latitude (longitude true: a longitude), typed with its
    /// hemisphere letter, the form the caller reads shown with the prompt, and accepted only by
    /// Return or the accept key. nullopt when cancelled. The default asks AskNumber(prompt).
    virtual std::optional<std::string> AskCoordinate(const std::string& prompt, bool longitude);
    /// A modeless progress bar for long work: begin with a title and a range, set positions,
    /// end. The default does nothing.
    virtual void BeginProgress(const std::string& title, int range);
    virtual void SetProgress(int position);
    virtual void EndProgress();
};

/// The services in use: the program's, a test's, or a console fallback that prints messages to
/// standard error and answers with each box's default button.
UiServices& Ui();
/// Installs services (the caller keeps ownership); nullptr goes back to the console fallback.
void SetUi(UiServices* ui);

/// Message box with the text of a string-table entry.
int MessageBoxId(int stringId, unsigned style = MB_OK);
