#pragma once
// Build (Ctrl+Shift+B) and Build and Preview (F5) of the main window: the
// typed text committed, the title's full build (the completion screen's)
// with a progress bar while the window keeps painting, its outcome shown
// (a failure as a message), the findings of the build handed on, and for
// Build and Preview the current page shown in the title's player.
#include "compiled/Findings.h"
#include "tools/pxauthor/PlayerPreview.h"

#include <QObject>

#include <string>
#include <vector>

class MainWindow;
class OpenTitle;
class QAction;
class QMenu;

class TitleBuildRunner : public QObject {
    Q_OBJECT
public:
    TitleBuildRunner(MainWindow& window, OpenTitle& title);

    // Builds the title; with preview, then shows the current page in the
    // player. Gives true when the title was built (and shown, with preview).
    bool Build(bool preview);
    bool IsBuilding() const { return m_building; }
    // The findings of the last build, in the order they were had: the
    // build's own notices (number 0) and the compiler's.
    const std::vector<CompilerFinding>& Findings() const { return m_findings; }
    const PlayerPreview& Preview() const { return m_preview; }

signals:
    // A build ended (built or not) with its findings.
    void findingsChanged(const std::vector<CompilerFinding>& findings);
    // The compiler's log of a build that ran it (its bytes), for Checks.
    void compilerLog(const std::string& logBytes);

private:
    MainWindow& m_window;
    OpenTitle& m_title;
    PlayerPreview m_preview;
    std::vector<CompilerFinding> m_findings;
    bool m_building = false;
};

// The main window's Title menu (made when no other part of the window made
// it first) with Build and Build and Preview, run by a runner of the window.
TitleBuildRunner* AddBuildActions(MainWindow& window, OpenTitle& title);

// The main window's Title menu ("mnuTitle"; MenuOf of TitleActions.h).
QMenu* TitleMenu(MainWindow& window);
