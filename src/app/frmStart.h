#pragma once
#include <QWidget>

// The welcome page.
class frmStart : public QWidget {
    Q_OBJECT
public:
    explicit frmStart(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
