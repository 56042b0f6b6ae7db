#pragma once
// What the Title Manager shows in the place of the main window while the
// Catalog Wizard works on its title: the project is closed meanwhile, and
// the title opens here again when the wizard hands it back or ends.
#include <QWidget>

#include <string>

class WizardWaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit WizardWaitWindow(const std::string& titleFile, QWidget* parent = nullptr);
};
