#include "QtUiServices.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

QMessageBox::StandardButton ToQt(int answer) {
    switch (answer) {
        case IDOK: return QMessageBox::Ok;
        case IDCANCEL: return QMessageBox::Cancel;
        case IDABORT: return QMessageBox::Abort;
        case IDRETRY: return QMessageBox::Retry;
        case IDIGNORE: return QMessageBox::Ignore;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::NoButton;
    }
}

int FromQt(int button) {
    switch (button) {
        case QMessageBox::Ok: return IDOK;
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Abort: return IDABORT;
        case QMessageBox::Retry: return IDRETRY;
        case QMessageBox::Ignore: return IDIGNORE;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDCANCEL;
    }
}

QMessageBox::Icon IconOf(unsigned style) {
    switch (style & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

namespace {
template <typename T>
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    T result{};
};
bool OnUserInterfaceThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

// A call queued to another thread. Qt's event queue orders the sender's writes before the call,
// but under a lock inside Qt that a thread sanitizer cannot see (Qt is not built with it). The
// call therefore also hands itself over by a release store when it is made or moved, and an
// acquire load before it runs or goes, which the sanitizer follows; it costs one atomic.
class HandedCall {
public:
    explicit HandedCall(std::function<void()> f) : m_call(std::move(f)) { Release(); }
    HandedCall(HandedCall&& other) noexcept : m_call(other.Take()) { Release(); }
    HandedCall(const HandedCall&) = delete;
    HandedCall& operator=(const HandedCall&) = delete;
    HandedCall& operator=(HandedCall&&) = delete;
    ~HandedCall() { m_handed.load(std::memory_order_acquire); }

    void operator()() const {
        m_handed.load(std::memory_order_acquire);
        if (m_call) m_call();
        // Handed back: the poster may be the one that destroys the call once it has run.
        m_handed.store(true, std::memory_order_release);
    }

private:
    void Release() { m_handed.store(true, std::memory_order_release); }
    std::function<void()> Take() {
        m_handed.load(std::memory_order_acquire);
        return std::move(m_call);
    }

    std::function<void()> m_call;
    mutable std::atomic<bool> m_handed{false};
};

void Queue(QObject* receiver, std::function<void()> f) {
    QMetaObject::invokeMethod(receiver, HandedCall(std::move(f)), Qt::QueuedConnection);
}

// Runs f on the user-interface thread and waits for its result; the way back goes through the
// pending record's lock, which the sanitizer sees too. With stopping given, a wait that is still
// going when it is set ends with fallback (and f, not yet run, never runs).
template <typename T>
T RunAndWait(std::function<T()> f, const std::atomic<bool>* stopping, T fallback) {
    if (OnUserInterfaceThread()) return f();
    if (stopping != nullptr && *stopping) return fallback;
    auto pending = std::make_shared<Pending<T>>();
    Queue(QCoreApplication::instance(), [pending, f] {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->abandoned) return;
        }
        T result = f();
        std::lock_guard lock(pending->mutex);
        pending->result = std::move(result);
        pending->finished = true;
        pending->done.notify_all();
    });
    std::unique_lock lock(pending->mutex);
    while (!pending->finished) {
        if (stopping != nullptr && *stopping) {
            pending->abandoned = true;
            return fallback;
        }
        pending->done.wait_for(lock, std::chrono::milliseconds(100));
    }
    return std::move(pending->result);
}
}  // namespace

QtUiServices::QtUiServices()
    : m_caption(QCoreApplication::applicationName().toStdString()),
      m_receiver(std::make_unique<QObject>()) {}

QtUiServices::~QtUiServices() {
    // The receiver first: posted messages not yet shown go with it, and no box that closes
    // below calls back.
    m_receiver.reset();
    for (const QPointer<QMessageBox>& box : m_postedBoxes) delete box.data();
    delete m_progress;
}

template <typename T>
T QtUiServices::OnUiThread(std::function<T()> f, T fallback) {
    return RunAndWait<T>(std::move(f), &m_stopping, std::move(fallback));
}

void QtUiServices::Post(std::function<void()> f) {
    if (OnUserInterfaceThread())
        f();
    else
        Queue(QCoreApplication::instance(), std::move(f));
}

void CallOnUiThread(const std::function<void()>& f) {
    RunAndWait<bool>(
        [&f] {
            f();
            return true;
        },
        nullptr, false);
}

int QtUiServices::MessageBox(const std::string& text, unsigned style, const std::string& caption) {
    const std::string title = caption.empty() ? m_caption : caption;
    return OnUiThread<int>(
        [text, style, title] {
            QMessageBox box(IconOf(style), QString::fromStdString(title),
                            QString::fromStdString(text), QMessageBox::NoButton,
                            QApplication::activeWindow());
            const int* buttons = MessageBoxButtons(style);
            for (int i = 0; buttons[i] != 0; ++i) box.addButton(ToQt(buttons[i]));
            box.setDefaultButton(ToQt(DefaultAnswer(style)));
            const int* last = buttons;
            while (last[1] != 0) ++last;
            box.setEscapeButton(ToQt(*last));
            box.exec();
            return box.clickedButton() != nullptr
                       ? FromQt(box.standardButton(box.clickedButton()))
                       : *last;
        },
        DefaultAnswer(style));
}

void QtUiServices::PostMessage(const std::string& text, unsigned style,
                               const std::string& caption) {
    const std::string title = caption.empty() ? m_caption : caption;
    std::string key = title;
    key.append(1, '\0').append(text);
    {
        std::lock_guard lock(m_postedLock);
        if (!m_posted.emplace(key, nullptr).second) return;  // waiting or showing already
    }
    Queue(m_receiver.get(),
          [this, key, text, style, title] { ShowPosted(key, text, style, title); });
}

void QtUiServices::ShowPosted(const std::string& key, const std::string& text, unsigned style,
                              const std::string& title) {
    auto* box = new QMessageBox(IconOf(style), QString::fromStdString(title),
                                QString::fromStdString(text), QMessageBox::NoButton,
                                QApplication::activeWindow());
    const int* buttons = MessageBoxButtons(style);
    for (int i = 0; buttons[i] != 0; ++i) box->addButton(ToQt(buttons[i]));
    box->setDefaultButton(ToQt(DefaultAnswer(style)));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // The message may show again once this box has been closed, or has gone with its parent
    // window (and not before because of this box, once another shows it).
    const auto gone = [this, key, box] {
        std::lock_guard lock(m_postedLock);
        const auto it = m_posted.find(key);
        if (it != m_posted.end() && it->second == box) m_posted.erase(it);
    };
    {
        std::lock_guard lock(m_postedLock);
        m_posted[key] = box;
    }
    QObject::connect(box, &QDialog::finished, m_receiver.get(), gone);
    QObject::connect(box, &QObject::destroyed, m_receiver.get(), gone);
    std::erase_if(m_postedBoxes, [](const QPointer<QMessageBox>& b) { return b.isNull(); });
    m_postedBoxes.emplace_back(box);
    box->show();
}

std::optional<std::string> QtUiServices::AskNumber(const std::string& prompt,
                                                   const std::string& initial) {
    const NumberPrompt keypad = m_prompt;
    const std::string caption = m_caption;
    return OnUiThread<std::optional<std::string>>(
        [keypad, caption, prompt, initial]() -> std::optional<std::string> {
            if (keypad) return keypad(prompt, initial);
            bool ok = false;
            const QString text = QInputDialog::getText(
                QApplication::activeWindow(), QString::fromStdString(caption),
                QString::fromStdString(prompt), QLineEdit::Normal,
                QString::fromStdString(initial), &ok);
            if (!ok) return std::nullopt;
            return text.toStdString();
        },
        std::nullopt);
}

std::optional<std::string> QtUiServices::AskCoordinate(const std::string& prompt,
                                                       bool longitude) {
    if (!m_coordinatePrompt) return AskNumber(prompt, {});
    const CoordinatePrompt keypad = m_coordinatePrompt;
    return OnUiThread<std::optional<std::string>>(
        [keypad, prompt, longitude] { return keypad(prompt, longitude); }, std::nullopt);
}

void QtUiServices::BeginProgress(const std::string& title, int range) {
    Post([this, title, range] {
        delete m_progress;
        m_progress = new QProgressDialog(QString::fromStdString(title), QString(), 0, range,
                                         QApplication::activeWindow());
        m_progress->setMinimumDuration(0);
        m_progress->setValue(0);
    });
}

void QtUiServices::SetProgress(int position) {
    Post([this, position] {
        if (m_progress != nullptr) m_progress->setValue(position);
    });
}

void QtUiServices::EndProgress() {
    Post([this] {
        delete m_progress;
        m_progress = nullptr;
    });
}

void PostCall(QObject* receiver, std::function<void()> f) {
    if (receiver == nullptr) return;
    Queue(receiver, std::move(f));
}
