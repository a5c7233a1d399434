#pragma once
// The program's UI services: message boxes, the number prompt and the progress bar on Qt. A
// request from any thread runs on the user-interface thread; a worker thread that asks waits
// there until the user has answered. A posted message (PostMessage) is shown without a wait:
// the caller, on any thread, goes on at once, the box stays up beside the windows until it is
// closed, and the same message posted again meanwhile is not shown twice.
//
// While the program stops its worker threads the user-interface thread waits for them and can
// show nothing: from SetStopping(true) on, a worker's request (and one already waiting) gets the
// box's default answer, or a cancelled prompt, at once, so no thread hangs at exit.

#include <QPointer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "UiServices.h"

class QMessageBox;
class QObject;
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
    void PostMessage(const std::string& text, unsigned style, const std::string& caption) override;
    std::optional<std::string> AskNumber(const std::string& prompt,
                                         const std::string& initial) override;
    std::optional<std::string> AskCoordinate(const std::string& prompt, bool longitude) override;
    void BeginProgress(const std::string& title, int range) override;
    void SetProgress(int position) override;
    void EndProgress() override;

    void SetNumberPrompt(NumberPrompt prompt) { m_prompt = std::move(prompt); }
    /// The position prompt: the keypad that takes a latitude or longitude, when the program
    /// installs one, else the number prompt.
    using CoordinatePrompt =
        std::function<std::optional<std::string>(const std::string& prompt, bool longitude)>;
    void SetCoordinatePrompt(CoordinatePrompt prompt) { m_coordinatePrompt = std::move(prompt); }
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
    /// Shows a posted message as a box that leaves the program running (user-interface thread).
    void ShowPosted(const std::string& key, const std::string& text, unsigned style,
                    const std::string& title);

    NumberPrompt m_prompt;
    CoordinatePrompt m_coordinatePrompt;
    std::string m_caption;
    QProgressDialog* m_progress = nullptr;
    std::atomic<bool> m_stopping{false};
    /// Receives the posted messages; with it go those not yet shown.
    std::unique_ptr<QObject> m_receiver;
    std::mutex m_postedLock;
    /// Posted messages queued (no box yet) or showing, by caption and text.
    std::map<std::string, const QMessageBox*> m_posted;
    std::vector<QPointer<QMessageBox>> m_postedBoxes;
};

/// Runs f on the user-interface thread and waits until it has run (at once when called there,
/// or when there is no application object). For a question whose answer the caller's work
/// needs; never for a thread that serves a peer, a port or a timer.
void CallOnUiThread(const std::function<void()>& f);

/// Runs f later on the user-interface thread, in receiver's context (dropped when the receiver
/// has gone). f carries copies of its values, never pointers into the sender's memory.
void PostCall(class QObject* receiver, std::function<void()> f);
