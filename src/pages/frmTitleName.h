#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The title name dialog of a new title: the full path of its project file.
// Accepted once OK has set TitleFile; rejected when closed from its frame
// (the user stays on the welcome page) or when the user quits.
class frmTitleName : public QDialog {
    Q_OBJECT
public:
    explicit frmTitleName(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void txtTitleName_Change();
    void btnBrowse_Click();
    void btnOK_Click();
    void btnCancel_Click();

    QLineEdit* m_txtTitleName;
    QPushButton* m_btnBrowse;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};
