#pragma once
// Window tests: acting on a modal window once it is shown (the exit
// confirmation, the title name dialog), without fixed sleeps. Header only;
// for QtTest programs that link Qt Widgets.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Calls act with the modal window named objectName as soon as it is the
// active modal window; gives up after a few seconds (the test then fails on
// what did not happen).
inline void WhenModal(const QString& objectName, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, objectName, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The visible top-level windows with this object name.
inline QList<QWidget*> VisibleWindows(const QString& objectName)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            found << w;
    return found;
}
