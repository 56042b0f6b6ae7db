#pragma once
// A page of the wizard: a fixed window with the wizard's look that centres
// itself on the wizard's centre point when it loads and is deleted when it
// closes. Built on QDialog so that Enter presses the default button; Escape
// does nothing on a page.
#include "settings/WizardSettings.h"

#include <QDialog>

class WizardPage : public QDialog {
    Q_OBJECT
protected:
    explicit WizardPage(const char* objectName, const char* caption = kWizardCaption, double widthTwips = 8130,
                        double heightTwips = 5130);
    void keyPressEvent(QKeyEvent* event) override;
    // On the first show: the tab order follows the reading order of the
    // controls (rows from the top, each from the left, into frames), and the
    // focus starts on the first control of the page's content, else on its
    // default button, unless the page has given it elsewhere.
    void showEvent(QShowEvent* event) override;

private:
    bool m_arranged = false;
};

// Sets the tab order of the window's controls to their reading order.
void SetReadingTabOrder(QWidget* window);
