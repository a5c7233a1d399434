#pragma once
// Answers the modal dialogs a test's command opens, one handler each, in the order they open.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <vector>

class DialogScript {
public:
    explicit DialogScript(std::vector<std::function<void(QDialog*)>> steps)
        : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d == nullptr || d == m_last || m_next >= m_steps.size()) return;
            // A dialog is answered once while it is open; the next one may take its address.
            m_last = d;
            QObject::connect(d, &QDialog::finished, &m_timer, [this, d] {
                if (m_last == d) m_last = nullptr;
            });
            m_steps[m_next++](d);
        });
        m_timer.start(5);
    }
    /// The handlers that have run.
    std::size_t Done() const { return m_next; }

private:
    std::vector<std::function<void(QDialog*)>> m_steps;
    std::size_t m_next = 0;
    QDialog* m_last = nullptr;
    QTimer m_timer;
};
