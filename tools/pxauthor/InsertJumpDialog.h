#pragma once
// The "Insert Jump" dialog: the title's pages and topics, found as one types,
// to choose the target of a jump.
#include <QDialog>

#include <string>
#include <vector>

struct JumpTarget;

class QLineEdit;
class QListWidget;
class QPushButton;

class InsertJumpDialog : public QDialog {
    Q_OBJECT
public:
    // hotText: the selected text, shown so the author sees what becomes the jump.
    InsertJumpDialog(const std::vector<JumpTarget>& targets, const QString& hotText, QWidget* parent = nullptr);
    // The chosen target's context string ("" when none is chosen).
    QString ContextString() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyFilter();

    QLineEdit* m_filter;
    QListWidget* m_list;
    QPushButton* m_ok;
};
