#include "app/WizardPage.h"

#include "app/CenterForm.h"
#include "platform/widgets/FormPlacement.h"
#include "app/WizardLook.h"

#include <QKeyEvent>

WizardPage::WizardPage(const char* objectName, const char* caption, double widthTwips, double heightTwips)
    : QDialog(nullptr)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyWizardLook(this);
    SetFormSizeTwips(this, widthTwips, heightTwips);
    CenterForm(this);
}

void WizardPage::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject (hide) the page; a page is left only by its buttons.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
