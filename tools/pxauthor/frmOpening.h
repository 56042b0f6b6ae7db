#pragma once
// The Title Manager's opening screen, shown when it starts without a title:
// New Title (the installation's Catalog Wizard), Open Title..., the titles
// opened last (missing ones marked, removable), Wizard on the chosen one, Quit.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

inline constexpr const char* kOpeningCaption = "Pandrel Author - Title Manager";
inline constexpr const char* kAuthorFilesFilter = "Pandrel Author Files (*.PXA)|*.PXA";

// The command line that starts the installation's Catalog Wizard (two levels
// below the authoring root, where PXAuthor.EXE is), on the title when one is
// given: each part quoted so that blanks survive.
std::string WizardCommandLine(const std::string& titleFile);

class frmOpening : public QWidget {
    Q_OBJECT
public:
    // Starts a program from its command line; raises the error when it cannot.
    using Starter = std::function<void(const std::string& commandLine)>;

    explicit frmOpening(QWidget* parent = nullptr);
    // Tests start no wizard: they give the starter that records the command line.
    void SetStarter(Starter starter) { m_start = std::move(starter); }
    // The title of the chosen row of the recent list, "" when none.
    std::string ChosenTitle() const;
    void FillRecent();

signals:
    // The author chose a title to work on (Open Title... or a recent title).
    void titleChosen(const QString& titleFile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnNewTitle_Click();
    void btnOpenTitle_Click();
    void btnWizard_Click();
    void btnRemove_Click();
    void lstRecent_Activated();
    void UpdateButtons();
    // True when the title is there; else offers to take it off the list.
    bool TitleIsThere(const std::string& titleFile);
    void StartWizard(const std::string& titleFile);
    void RemoveTitle(const std::string& titleFile);

    Starter m_start;
    std::vector<std::string> m_recent;
    QListWidget* m_list;
    QPushButton* m_openChosen;
    QPushButton* m_wizard;
    QPushButton* m_remove;
};
