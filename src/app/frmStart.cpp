#include "frmStart.h"

#include "CenterForm.h"
#include "FormPlacement.h"

frmStart::frmStart(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmStart");
    setWindowTitle("Catalog Wizard");
    SetFormSizeTwips(this, 8130, 5130);
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmStart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}
