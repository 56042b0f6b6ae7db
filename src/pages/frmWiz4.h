#pragma once
#include "app/StepPage.h"

class RichTextBox;

// Step 4: the ordering instructions: OrderInstructions is stored from the rich-text box when the page is left.
class frmWiz4 : public StepPage {
    Q_OBJECT
public:
    frmWiz4();

protected:
    void storeOnLeave() override;

private:
    RichTextBox* m_rtfOI;
};
