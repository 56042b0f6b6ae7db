#pragma once
// A step page of the wizard: the common step frame around an empty content
// area. A page derives from it, puts its own controls into contentArea()
// (or onto the page, between kStepContentTop and kStepContentBottom) and
// fills them from WizardSettings in its constructor, which is the page's
// Load. Values the page keeps only when it is left go into storeOnLeave().
#include "app/PageRegistry.h"
#include "app/StepFrame.h"
#include "app/WizardPage.h"

#include <optional>

class StepPage : public WizardPage {
    Q_OBJECT
public:
    struct Definition {
        const char* objectName;  // "frmWiz2"
        int step;                // 1 to 5
        const char* title;       // shown under the current step's marker
        WizardButtonNames buttons;
        PageId back;
        std::optional<PageId> next;  // none on the last step: Next is Finish there
    };

    // The page's own area under the rule: 8130 twips wide, from
    // kStepContentTop to kStepContentBottom; its children are placed in twips
    // relative to it.
    QWidget* contentArea() const { return m_content; }
    QPushButton* backButton() const { return m_buttons.back; }
    QPushButton* nextButton() const { return m_buttons.next; }
    QPushButton* cancelButton() const { return m_buttons.cancel; }

protected:
    explicit StepPage(const Definition& definition);

    // Called on Next and Back after the page's centre is recorded and before
    // the next page is shown. Pages that store each choice as it changes
    // leave it empty.
    virtual void storeOnLeave() {}
    // Next (Finish on the last step). By default: to the next page.
    virtual void onNext();
    // Back: to the previous page.
    virtual void onBack();
    // Cancel: the exit confirmation; the page stays as it was unless the user quits.
    virtual void onCancel();

private:
    Definition m_definition;
    WizardButtons m_buttons;
    QWidget* m_content = nullptr;
};
