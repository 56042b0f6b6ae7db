#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window of long database work and of the title build: the
// current action and a bar counting steps. It centres itself on the screen
// when it loads, not on the wizard's centre point.
class frmProgress : public QWidget {
    Q_OBJECT
public:
    frmProgress();
    QLabel* lblAction() const { return m_lblAction; }
    QProgressBar* ProgressBar2() const { return m_bar; }

private:
    QLabel* m_lblAction;
    QProgressBar* m_bar;
};

// Puts the window above every window that is not topmost itself, keeping
// its place and size.
void MakeTopmost(QWidget* window);
