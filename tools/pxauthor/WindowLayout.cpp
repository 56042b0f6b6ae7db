#include "tools/pxauthor/WindowLayout.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr const char* kGroup = "MainWindow";

// The window's splitters by object name, those without one by their place
// among the window's children.
QString SplitterKey(const QSplitter& splitter, int index)
{
    return "Splitter/" + (splitter.objectName().isEmpty() ? QString::number(index) : splitter.objectName());
}

class SaveOnClose : public QObject {
public:
    explicit SaveOnClose(QMainWindow& window) : QObject(&window), m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Close)
            SaveLayout(m_window);
        return false;
    }

private:
    QMainWindow& m_window;
};

bool OnSomeScreen(const QRect& frame)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame))
            return true;
    return false;
}

// The window within the screen, with room for the frame the window manager
// adds; grown first to the size it asks for (a large font or scale asks for
// more) when it has no size of the author's.
void FitToScreen(QWidget& window, bool grow)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize most = available.size() - QSize(16, 48);
    // A first run takes most of the screen: the page editor between the
    // navigator and the properties is where the author works.
    const QSize first = window.size().expandedTo(window.sizeHint()).expandedTo(available.size() * 0.85);
    window.resize((grow ? first : window.size()).boundedTo(most));
    QRect frame = window.frameGeometry();
    if (!available.contains(frame)) {
        frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() - frame.width())));
        frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height())));
        window.move(frame.topLeft());
    }
}

// The panels below the page (Checks) take a fifth of the window at first, so
// that the page and the panels beside it keep most of the height.
void SizeBottomDocks(QMainWindow& window)
{
    QList<QDockWidget*> docks;
    QList<int> heights;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        if (window.dockWidgetArea(dock) == Qt::BottomDockWidgetArea && !dock->isFloating()) {
            docks << dock;
            heights << std::max(dock->minimumSizeHint().height(), window.height() / 5);
        }
    if (!docks.isEmpty())
        window.resizeDocks(docks, heights, Qt::Vertical);
}

// At first the navigator takes at most a third of the window's width, so
// that on a small or scaled screen the page keeps room (its tabs scroll).
void SizeNavigator(QMainWindow& window)
{
    auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
    if (!splitter || splitter->count() < 2)
        return;
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    const int most = window.width() / 3;
    if (sizes[0] > most && total > most) {
        sizes[1] = total - most;
        sizes[0] = most;
        splitter->setSizes(sizes);
    }
}

}  // namespace

QString LayoutFile()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : QDir(config).filePath("Pandrel Author/Layout.ini");
}

void SaveLayout(const QMainWindow& window)
{
    const QString file = LayoutFile();
    if (file.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    settings.setValue("Geometry", window.saveGeometry());
    settings.setValue("State", window.saveState());
    const QList<QSplitter*> splitters = window.findChildren<QSplitter*>();
    for (int i = 0; i < splitters.size(); ++i)
        settings.setValue(SplitterKey(*splitters[i], i), splitters[i]->saveState());
    settings.endGroup();
    settings.sync();  // a file that cannot be written costs only the layout
}

void RememberLayout(QMainWindow& window)
{
    window.installEventFilter(new SaveOnClose(window));
    const QString file = LayoutFile();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        FitToScreen(window, true);
        SizeBottomDocks(window);
        SizeNavigator(window);
        return;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    const QRect before = window.geometry();
    if (!geometry.isEmpty() && window.restoreGeometry(geometry) && !OnSomeScreen(window.frameGeometry()))
        window.setGeometry(before);
    window.restoreState(settings.value("State").toByteArray());
    const QList<QSplitter*> splitters = window.findChildren<QSplitter*>();
    for (int i = 0; i < splitters.size(); ++i) {
        const QByteArray state = settings.value(SplitterKey(*splitters[i], i)).toByteArray();
        if (!state.isEmpty())
            splitters[i]->restoreState(state);
    }
    settings.endGroup();
    FitToScreen(window, geometry.isEmpty());
}
