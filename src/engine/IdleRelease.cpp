/*
 * Queues the task as a single-shot timer with the application as its context, so destroying the
 * application drops it.
 */
#include "engine/IdleRelease.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

bool RunWhenEventLoopRuns(std::function<void()> task)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    QTimer::singleShot(100, application, std::move(task));
    return true;
}
