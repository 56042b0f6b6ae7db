#include "app/ProgressWindow.h"

#include "app/frmProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Paints the whole window now and hands it to the display. A window that has
// never been exposed (just shown, its native window not yet mapped by the
// window manager) would paint nothing: its first exposure is waited for,
// briefly, with user input held back. The operations that report progress
// do not return to the event loop, so nothing else would ever draw it.
void PaintNow(QWidget* window)
{
    if (QWindow* handle = window->windowHandle()) {
        QElapsedTimer clock;
        clock.start();
        while (!handle->isExposed() && clock.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    window->repaint();
}

}  // namespace

ProgressWindow::~ProgressWindow()
{
    if (m_window && QApplication::instance())
        delete m_window;
}

void ProgressWindow::Show()
{
    if (!m_window) {
        // A freshly loaded window starts with the bar's own defaults.
        m_window = new frmProgress;
        m_max = 100;
        m_value = 0;
    }
    // A window already on the screen, painted since it was shown, is left
    // as it is: what changes in it is drawn as it changes.
    QWindow* handle = m_window->windowHandle();
    if (m_window->isVisible() && handle && handle->isExposed())
        return;
    m_window->show();
    PaintNow(m_window);
}

void ProgressWindow::MakeTopmost()
{
    if (m_window) {
        ::MakeTopmost(m_window);
        PaintNow(m_window);
    }
}

void ProgressWindow::SetActionText(const std::string& text)
{
    if (!m_window)
        return;
    QLabel* label = m_window->lblAction();
    const QString shown = QString::fromStdString(text);
    if (label->text() == shown)
        return;
    label->setText(shown);
    // The operations do not yield to the event loop between steps: the
    // label is drawn at once (the rest of the window shows what it showed).
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->isExposed())
        label->repaint();
    else
        PaintNow(m_window);
}

void ProgressWindow::SetBarVisible(bool visible)
{
    if (m_window)
        m_window->ProgressBar2()->setVisible(visible);
}

void ProgressWindow::SetMaximum(double maximum)
{
    m_max = maximum;
    ShowBar();
}

void ProgressWindow::SetValue(double value)
{
    m_value = value;
    ShowBar();
}

void ProgressWindow::ShowBar()
{
    if (!m_window)
        return;
    QProgressBar* bar = m_window->ProgressBar2();
    const int max = static_cast<int>(std::lround(m_max));
    const int value = static_cast<int>(std::lround(std::min(std::max(m_value, 0.0), std::max(m_max, 0.0))));
    if (bar->maximum() == max && bar->value() == value)
        return;
    if (bar->maximum() != max)
        bar->setRange(0, max);
    // The bar repaints itself at once whenever what it shows changes.
    bar->setValue(value);
}

void ProgressWindow::Close()
{
    delete m_window;
    // Let the area the window covered be repainted before the caller goes on.
    QApplication::processEvents();
}

bool ProgressWindow::IsShown() const { return m_window && m_window->isVisible(); }

frmProgress* ProgressWindow::window() const { return m_window; }
