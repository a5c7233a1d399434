#pragma once
// The program's UI services: message boxes, the number prompt and the progress bar on Qt. A
// request from any thread runs on the user-interface thread; a worker thread that asks waits
// there until the user has answered.
//
// While the program stops its worker threads the user-interface thread waits for them and can
// show nothing: from SetStopping(true) on, a worker's request (and one already waiting) gets the
// box's default answer, or a cancelled prompt, at once, so no thread hangs at exit.

#include <atomic>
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
    /// Workers' requests are answered at once without a window (the threads are stopping).
    void SetStopping(bool stopping) { m_stopping = stopping; }
    /// Caption of message boxes that name none (default: the application's name).
    void SetCaption(const std::string& caption) { m_caption = caption; }

private:
    /// Runs f on the user-interface thread; a worker waits for its result, or takes fallback
    /// when the program stops meanwhile. f owns copies of everything it uses.
    template <typename T>
    T OnUiThread(std::function<T()> f, T fallback);
    /// Runs f on the user-interface thread without waiting (progress bar).
    void Post(std::function<void()> f);

    NumberPrompt m_prompt;
    std::string m_caption;
    QProgressDialog* m_progress = nullptr;
    std::atomic<bool> m_stopping{false};
};

/// Runs f later on the user-interface thread, in receiver's context (dropped when the receiver
/// has gone). f carries copies of its values, never pointers into the sender's memory.
void PostCall(class QObject* receiver, std::function<void()> f);
