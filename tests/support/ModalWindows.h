#pragma once
// Window tests: acting on a modal window once it is shown (the exit
// confirmation, the title name dialog), without fixed sleeps. Header only;
// for QtTest programs that link Qt Widgets.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// While it lives, calls act once with the modal window named objectName as
// soon as that is the active modal window (for a few seconds at most).
class ModalWatch {
public:
    ModalWatch(const QString& objectName, std::function<void(QWidget*)> act) : m_name(objectName), m_act(std::move(act))
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool fired() const { return m_fired; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == m_name) {
            m_timer.stop();
            m_fired = true;
            m_act(modal);
        } else if (m_clock.elapsed() > 5000) {
            m_timer.stop();
        }
    }

    QString m_name;
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_fired = false;
};

// The visible top-level windows with this object name.
inline QList<QWidget*> VisibleWindows(const QString& objectName)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            found << w;
    return found;
}

// The one visible top-level window with this object name, or null.
inline QWidget* Window(const char* name)
{
    const QList<QWidget*> found = VisibleWindows(name);
    return found.size() == 1 ? found.first() : nullptr;
}

// A control of a window by its object name, or null.
template <typename T>
T* Control(QWidget* window, const char* name)
{
    return window ? window->findChild<T*>(name) : nullptr;
}

// Rows of an SQL query on a project file, through the sqlite3 program.
inline QString Query(const QString& hostFile, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {"-separator", "|", hostFile, sql});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Clicks a named control of a window near its left edge (check boxes take a
// click on their box only), failing the test when it is missing.
#define CLICK(window, Type, name)                                                             \
    do {                                                                                      \
        auto* control_ = Control<Type>(window, name);                                         \
        QVERIFY2(control_, name);                                                             \
        QTest::mouseClick(control_, Qt::LeftButton, {}, QPoint(8, control_->height() / 2)); \
    } while (0)
