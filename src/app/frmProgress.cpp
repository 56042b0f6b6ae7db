#include "app/frmProgress.h"

#include "platform/widgets/FormPlacement.h"
#include "app/WizardLook.h"

#include <QLabel>
#include <QProgressBar>

// Topmost from the start: setting the flag later re-creates the native window,
// which then has to be mapped and painted again.
frmProgress::frmProgress()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmProgress");
    setWindowTitle("Pandrel Author");
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyWizardLook(this);
    SetFormSizeTwips(this, 5595, 2595);

    m_lblAction = new QLabel(this);
    m_lblAction->setObjectName("lblAction");
    m_lblAction->setWordWrap(true);
    m_lblAction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(m_lblAction, 240, 240, 2235, 1095);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName("ProgressBar2");
    m_bar->setOrientation(Qt::Horizontal);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    PlaceTwips(m_bar, 240, 2595 - 240 - 195, 5115, 195);

    winId();  // the frame counts in the size that is centred
    CenterOnScreen(this);
}

void MakeTopmost(QWidget* window)
{
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint)) {
        // Changing a flag re-creates the native window and hides it; bring it
        // back where it was.
        const QPoint place = window->pos();
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->move(place);
        if (visible)
            window->show();
    }
    window->raise();
}
