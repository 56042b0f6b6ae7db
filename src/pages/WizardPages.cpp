/*
 * Registers one factory per page; a page is built when its factory is called, not here.
 */
#include "pages/WizardPages.h"

#include "app/PageRegistry.h"
#include "pages/frmTitleName.h"
#include "pages/frmWiz1.h"
#include "pages/frmWiz2.h"
#include "pages/frmWiz3.h"
#include "pages/frmWiz4.h"
#include "pages/frmWiz5.h"

void RegisterWizardPages()
{
    RegisterPage(PageId::TitleName, [](QWidget* parent) { return new frmTitleName(parent); });
    // The step pages take no parent, so the argument is dropped; the title name dialog passes it
    // on.
    RegisterPage(PageId::Wiz1, [](QWidget*) { return new frmWiz1; });
    RegisterPage(PageId::Wiz2, [](QWidget*) { return new frmWiz2; });
    RegisterPage(PageId::Wiz3, [](QWidget*) { return new frmWiz3; });
    RegisterPage(PageId::Wiz4, [](QWidget*) { return new frmWiz4; });
    RegisterPage(PageId::Wiz5, [](QWidget*) { return new frmWiz5; });
}
