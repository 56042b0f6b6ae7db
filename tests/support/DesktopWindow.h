#pragma once
// What the tests on a real display ask of a window through the X server.
#include <QProcess>
#include <QString>
#include <QWidget>
#include <QWindow>

// True once the window manager has framed the window and Qt knows the frame.
inline bool Framed(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() &&
           !w->windowHandle()->frameMargins().isNull();
}

// A property of the window as xprop prints it.
inline QString WindowProperty(QWidget* w, const char* property)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(w->winId()), property});
    if (!xprop.waitForFinished(5000))
        return {};
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}
