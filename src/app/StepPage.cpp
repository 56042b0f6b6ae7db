/*
 * Assembles a step page from its definition and routes the three buttons to virtual handlers,
 * which pass through the page sequence functions.
 */
#include "app/StepPage.h"

#include "app/PageSequence.h"
#include "app/WizardLook.h"

#include <QPushButton>

StepPage::StepPage(const Definition& definition) : WizardPage(definition.objectName), m_definition(definition)
{
    AddStepMarkers(this, definition.step, definition.title);
    m_content = new QWidget(this);
    m_content->setObjectName("content");
    PlaceTwips(m_content, 0, kStepContentTop, kPageWidth, kStepContentBottom - kStepContentTop);
    m_buttons = AddWizardButtons(this, definition.buttons);
    // The lambdas call the handlers at click time, when the derived page is complete, so its
    // overrides run.
    if (m_buttons.back)
        connect(m_buttons.back, &QPushButton::clicked, this, [this] { onBack(); });
    connect(m_buttons.next, &QPushButton::clicked, this, [this] { onNext(); });
    connect(m_buttons.cancel, &QPushButton::clicked, this, [this] { onCancel(); });
}

void StepPage::onNext()
{
    // Without a next page this does nothing and storeOnLeave is not called; the last step must
    // override onNext to finish.
    if (m_definition.next)
        LeavePage(this, *m_definition.next, [this] { storeOnLeave(); });
}

void StepPage::onBack() { LeavePage(this, m_definition.back, [this] { storeOnLeave(); }); }

void StepPage::onCancel() { CancelWizard(this); }
