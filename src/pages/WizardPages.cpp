#include "WizardPages.h"

#include "PageRegistry.h"
#include "frmTitleName.h"
#include "frmWiz1.h"
#include "frmWiz2.h"
#include "frmWiz3.h"
#include "frmWiz4.h"
#include "frmWiz5.h"

void RegisterWizardPages()
{
    RegisterPage(PageId::TitleName, [](QWidget* parent) { return new frmTitleName(parent); });
    RegisterPage(PageId::Wiz1, [](QWidget*) { return new frmWiz1; });
    RegisterPage(PageId::Wiz2, [](QWidget*) { return new frmWiz2; });
    RegisterPage(PageId::Wiz3, [](QWidget*) { return new frmWiz3; });
    RegisterPage(PageId::Wiz4, [](QWidget*) { return new frmWiz4; });
    RegisterPage(PageId::Wiz5, [](QWidget*) { return new frmWiz5; });
}
