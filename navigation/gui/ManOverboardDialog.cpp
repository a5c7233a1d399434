/*
 * Shows the bearing and range back to the man-overboard point, refreshed once a second by a timer
 * the constructor starts. Each tick, OnTimer fetches both texts from ManOverboardBearingText and
 * ManOverboardRangeText into the public strings, and Exchange copies them into the labels. Reset
 * calls ResetManOverboard and then disables its own button, so this dialog object allows one
 * reset. reject stops the timer before closing.
 */
#include "ManOverboardDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ManOverboard.h"

ManOverboardDialog::ManOverboardDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Man Overboard"));
    QFont big = font();
    big.setPointSize(24);
    setFont(big);
    m_bearing = new QLabel(this);
    // Widgets are named by their numeric ids so that findChild can look them up; OnReset finds the
    // Reset button this way.
    m_bearing->setObjectName(QString::number(kIdBearing));
    m_range = new QLabel(this);
    m_range->setObjectName(QString::number(kIdRange));
    for (QLabel* l : {m_bearing, m_range}) {
        QFont fixed = l->font();
        fixed.setFamily(QStringLiteral("monospace"));
        l->setFont(fixed);
    }
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setObjectName(QString::number(kIdReset));
    // With auto-default off, focusing Reset does not make it the button that Return presses.
    reset->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("bearing"), this), 0, 0);
    grid->addWidget(m_bearing, 0, 1);
    grid->addWidget(reset, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("range"), this), 1, 0);
    grid->addWidget(m_range, 1, 1);
    grid->addWidget(cancel, 1, 2);
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_timer = new QTimer(this);
    // The first tick comes 1000 ms after construction, so both labels stay empty until then.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer->start();
}

void ManOverboardDialog::Exchange() {
    m_bearing->setText(bearingText);
    m_range->setText(rangeText);
}

void ManOverboardDialog::OnTimer() {
    bearingText = QString::fromStdString(ManOverboardBearingText());
    rangeText = QString::fromStdString(ManOverboardRangeText());
    Exchange();
}

void ManOverboardDialog::OnReset() {
    ResetManOverboard();
    // Greying the button after the first press is what limits resets to one for this dialog.
    findChild<QPushButton*>(QString::number(kIdReset))->setEnabled(false);
}

void ManOverboardDialog::reject() {
    // Stopping the timer first means OnTimer no longer rewrites the labels once the dialog is
    // closed.
    m_timer->stop();
    QDialog::reject();
}
