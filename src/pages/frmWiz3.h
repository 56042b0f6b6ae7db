#pragma once
#include "app/StepPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;

// Step 3: the menu bar, the button bar and its position: stored as they change.
//
// The control arrays of the page carry their index in the object name:
// the preview areas pctPreview(0) to (3) are "pctPreview_0" to "pctPreview_3",
// their blank buttons Command1(0) to (23) are "Command1_0" to "Command1_23".
class frmWiz3 : public StepPage {
    Q_OBJECT
public:
    frmWiz3();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkMenu_Click();
    void chkButtonBar_Click();
    void cbPosition_Click();
    // Chooses the list item and runs its rule even when it was chosen already.
    void ChoosePosition(int index);

    QCheckBox* m_chkMenu;
    QCheckBox* m_chkButtonBar;
    QLabel* m_lblBBP;
    QComboBox* m_cbPosition;
    std::array<QWidget*, 4> m_pctPreview{};
};
