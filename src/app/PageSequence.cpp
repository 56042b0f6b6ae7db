#include "app/WizardRecord.h"
#include "app/PageSequence.h"

#include "app/CenterForm.h"
#include "settings/WizardSettings.h"
#include "app/frmExit.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

QWidget* ShowPage(PageId id)
{
    QWidget* page = CreatePage(id);
    if (page)
        page->show();
    return page;
}

bool LeavePage(QWidget* page, PageId target, const std::function<void()>& store)
{
    RecordCenter(page);
    if (store)
        store();
    // The target shows before the page closes, so the program never runs
    // out of windows on the way.
    if (!ShowPage(target))
        return false;
    page->close();
    return true;
}

bool CancelWizard(QWidget* page)
{
    RecordCenter(page);
    return ConfirmExit(page);
}

bool ConfirmExit(QWidget* parent)
{
    // On the heap: the page it belongs to owns it while it is shown.
    QPointer<frmExit> confirmation = new frmExit(parent);
    confirmation->exec();
    const bool exitChosen = confirmation && confirmation->exitChosen();
    delete confirmation;
    return exitChosen;
}

bool AskTitleName(QWidget* parent)
{
    QPointer<QWidget> window = CreatePage(PageId::TitleName, parent);
    auto* dialog = qobject_cast<QDialog*>(window.data());
    if (!dialog) {
        delete window;
        return false;
    }
    const int result = dialog->exec();
    delete window;
    return result == QDialog::Accepted && !Settings().TitleFile.empty();
}
