#include "StepPage.h"

#include "PageSequence.h"
#include "WizardLook.h"

#include <QPushButton>

StepPage::StepPage(const Spec& spec) : WizardPage(spec.objectName), m_spec(spec)
{
    AddStepMarkers(this, spec.step, spec.title);
    m_content = new QWidget(this);
    m_content->setObjectName("content");
    PlaceTwips(m_content, 0, kStepContentTop, kPageWidth, kStepContentBottom - kStepContentTop);
    m_buttons = AddWizardButtons(this, spec.buttons);
    if (m_buttons.back)
        connect(m_buttons.back, &QPushButton::clicked, this, [this] { onBack(); });
    connect(m_buttons.next, &QPushButton::clicked, this, [this] { onNext(); });
    connect(m_buttons.cancel, &QPushButton::clicked, this, [this] { onCancel(); });
}

void StepPage::onNext()
{
    if (m_spec.next)
        LeavePage(this, *m_spec.next, [this] { storeOnLeave(); });
}

void StepPage::onBack() { LeavePage(this, m_spec.back, [this] { storeOnLeave(); }); }

void StepPage::onCancel() { CancelWizard(this); }
