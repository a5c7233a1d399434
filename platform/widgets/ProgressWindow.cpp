/*
 * Shows a modeless dialog holding one progress bar and forwards the range and position to it.
 * ProgressWindow holds the dialog through a QPointer, so if Qt deletes the dialog first, SetRange
 * and SetPos do nothing and the destructor deletes null. ProgressWindowCalls holds at most one
 * ProgressWindow, replacing it on Begin and destroying it on End.
 */
#include "ProgressWindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QResizeEvent>

namespace {
// 186 x 23 dialog units.
constexpr int kWidthPx = 372;
constexpr int kHeightPx = 46;
}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Progress"));
    setModal(false);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QString::number(kIdBar));
    m_bar->setTextVisible(false);
    resize(kWidthPx, kHeightPx);
}

void ProgressDialog::resizeEvent(QResizeEvent* event) {
    const QRect client = rect();
    // At the default height of 46 the inset is 15, which leaves a bar of 342 x 16.
    const int inset = client.height() / 3;
    m_bar->setGeometry(client.adjusted(inset, inset, -inset, -inset));
    QDialog::resizeEvent(event);
}

ProgressWindow::ProgressWindow(QWidget* mainWindow)
    : m_dialog(new ProgressDialog(mainWindow != nullptr ? mainWindow
                                                        : QApplication::activeWindow())) {
    m_dialog->show();
}

ProgressWindow::~ProgressWindow() {
    delete m_dialog.data();
}

void ProgressWindow::SetRange(int lower, int upper) {
    if (m_dialog) m_dialog->Bar()->setRange(lower, upper);
}

void ProgressWindow::SetPos(int position) {
    if (m_dialog) m_dialog->Bar()->setValue(position);
}

void ProgressWindowCalls::Begin(const std::string& title, int range, QWidget* mainWindow) {
    // Resetting first removes the old window before the new one is made and shown.
    m_window.reset();
    m_window = std::make_unique<ProgressWindow>(mainWindow);
    if (!title.empty()) m_window->Dialog()->setWindowTitle(QString::fromStdString(title));
    m_window->SetRange(0, range);
    m_window->SetPos(0);
}

void ProgressWindowCalls::Set(int position) {
    if (m_window) m_window->SetPos(position);
}

void ProgressWindowCalls::End() {
    m_window.reset();
}
