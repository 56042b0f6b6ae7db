#pragma once
// The dialog that asks for a new group's name ("New Browse Group", "New
// Search Group"): OK only with a name.
#include <QDialog>

#include <string>

class QLineEdit;

class NewGroupDialog : public QDialog {
    Q_OBJECT
public:
    NewGroupDialog(const QString& caption, QWidget* parent = nullptr);
    std::string GroupName() const;

private:
    QLineEdit* m_name;
};
