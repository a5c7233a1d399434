#pragma once
// The program's UI services: message boxes, the number prompt and the progress bar on Qt. A
// request from any thread runs on the user-interface thread; a worker thread that asks waits
// there until the user has answered.
//
// A worker must never ask while the user-interface thread is waiting for that worker (joining
// it): stop flags are checked before a request, and the threads are stopped only after the
// dialogs they started are answered.

#include <functional>
#include <memory>
#include <string>

#include "UiServices.h"

class QProgressDialog;
class QWidget;

class QtUiServices : public UiServices {
public:
    /// The number prompt: the on-screen keypad when the program installs one, else a plain
    /// input dialog.
    using NumberPrompt =
        std::function<std::optional<std::string>(const std::string& prompt, const std::string& initial)>;

    QtUiServices();
    ~QtUiServices() override;

    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override;
    std::optional<std::string> AskNumber(const std::string& prompt,
                                         const std::string& initial) override;
    void BeginProgress(const std::string& title, int range) override;
    void SetProgress(int position) override;
    void EndProgress() override;

    void SetNumberPrompt(NumberPrompt prompt) { m_prompt = std::move(prompt); }
    /// Caption of message boxes that name none.
    void SetCaption(const std::string& caption) { m_caption = caption; }

private:
    /// Runs f on the user-interface thread and waits for it.
    void OnUiThread(const std::function<void()>& f);

    NumberPrompt m_prompt;
    std::string m_caption = "Veltrane";
    QProgressDialog* m_progress = nullptr;
};

/// Runs f later on the user-interface thread, in receiver's context (dropped when the receiver
/// has gone). f carries copies of its values, never pointers into the sender's memory.
void PostCall(class QObject* receiver, std::function<void()> f);
