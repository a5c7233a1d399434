#include "QtUiServices.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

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

QtUiServices::QtUiServices() = default;
QtUiServices::~QtUiServices() { delete m_progress; }

void QtUiServices::OnUiThread(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

int QtUiServices::MessageBox(const std::string& text, unsigned style, const std::string& caption) {
    int answer = DefaultAnswer(style);
    OnUiThread([&] {
        QMessageBox box(IconOf(style),
                        QString::fromStdString(caption.empty() ? m_caption : caption),
                        QString::fromStdString(text), QMessageBox::NoButton,
                        QApplication::activeWindow());
        const int* buttons = MessageBoxButtons(style);
        for (int i = 0; buttons[i] != 0; ++i) box.addButton(ToQt(buttons[i]));
        box.setDefaultButton(ToQt(DefaultAnswer(style)));
        const int* last = buttons;
        while (last[1] != 0) ++last;
        box.setEscapeButton(ToQt(*last));
        box.exec();
        answer = box.clickedButton() != nullptr ? FromQt(box.standardButton(box.clickedButton()))
                                                : *last;
    });
    return answer;
}

std::optional<std::string> QtUiServices::AskNumber(const std::string& prompt,
                                                   const std::string& initial) {
    std::optional<std::string> result;
    OnUiThread([&] {
        if (m_prompt) {
            result = m_prompt(prompt, initial);
            return;
        }
        bool ok = false;
        const QString text = QInputDialog::getText(
            QApplication::activeWindow(), QString::fromStdString(m_caption),
            QString::fromStdString(prompt), QLineEdit::Normal, QString::fromStdString(initial), &ok);
        if (ok) result = text.toStdString();
    });
    return result;
}

void QtUiServices::BeginProgress(const std::string& title, int range) {
    OnUiThread([&] {
        delete m_progress;
        m_progress = new QProgressDialog(QString::fromStdString(title), QString(), 0, range,
                                         QApplication::activeWindow());
        m_progress->setMinimumDuration(0);
        m_progress->setValue(0);
    });
}

void QtUiServices::SetProgress(int position) {
    OnUiThread([&] {
        if (m_progress != nullptr) m_progress->setValue(position);
    });
}

void QtUiServices::EndProgress() {
    OnUiThread([&] {
        delete m_progress;
        m_progress = nullptr;
    });
}

void PostCall(QObject* receiver, std::function<void()> f) {
    if (receiver == nullptr) return;
    QMetaObject::invokeMethod(receiver, std::move(f), Qt::QueuedConnection);
}
