#pragma once
#include <QDialog>

// The exit confirmation: "Exit" ends the program at once, "Continue Wizard"
// (or the close box) goes back to the page that asked.
class frmExit : public QDialog {
    Q_OBJECT
public:
    explicit frmExit(QWidget* parent = nullptr);
    bool exitChosen() const { return m_exitChosen; }

private:
    void Command1_Click();
    void Command2_Click();

    bool m_exitChosen = false;
};
