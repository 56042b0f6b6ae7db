/*
 * Shows a page by trying three ways in order: asking a player that already runs on the compiled
 * title, polling the player started last until it answers, and starting a new one. The id in
 * m_started links one call to the next, so that a second request soon after the first finds the
 * player that is still loading. The player's text answers and the failures caught on the way
 * become an Outcome with one common caption.
 */
#include "tools/pxauthor/PlayerPreview.h"

#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/WinPath.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"
#include "tools/player/PlayerChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

constexpr const char* kPreviewCaption = "Build and Preview";
// A player started a moment ago listens once it has read the title; a
// loaded machine takes its time.
constexpr int kStartingPlayerMs = 30000;

Outcome NotShown(const std::string& why) { return Outcome::Failed(why, kPreviewCaption); }

Outcome FromAnswer(const std::string& answer)
{
    if (answer == "ok")
        return {};
    // Only a prefix counts here: the 6 characters of "error " are cut and the rest is the player's
    // own reason.
    if (answer.rfind("error ", 0) == 0)
        return NotShown("The title's player did not show the page: " + answer.substr(6));
    return NotShown("The title's player did not show the page (it answered \"" + answer + "\").");
}

}  // namespace

TitlePlaces PlacesOfTitle(const std::string& titleFile)
{
    WizardSettings s;
    s.TitleFile = titleFile;
    DeriveTitlePaths(s);
    std::string root = ProgramDirectory();
    // Dropped so that the folders added below follow exactly one backslash.
    if (!root.empty() && root.back() == '\\')
        root.pop_back();
    return {titleFile, s.TitleDir, TitleBasePath(titleFile), s.PlayerExe, root + "\\Resources\\", root + "\\Wizards\\Catalog"};
}

Outcome PlayerPreview::ShowPage(const TitlePlaces& places, const std::string& context)
{
    const std::string compiled = places.TitleBase + ".P14";
    const std::string request = "show " + context;
    if (const std::optional<std::string> answer = AskRunningPlayer(compiled, request))
        return FromAnswer(*answer);

    // The player started last may not listen yet: it is waited for rather
    // than a second one started.
    if (m_started && ProcessIsRunning(m_started)) {
        const QDeadlineTimer deadline(kStartingPlayerMs);
        // The wait ends early when the player ends, since no answer can come from it then.
        while (!deadline.hasExpired() && ProcessIsRunning(m_started)) {
            if (const std::optional<std::string> answer = AskRunningPlayer(compiled, request, 200))
                return FromAnswer(*answer);
            // User input stays queued during the wait, so that the author cannot ask for another
            // preview from inside this one, while painting goes on. The sleep below spaces the
            // tries when no events are pending.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
            QThread::msleep(50);
        }
    }
    if (m_started && !ProcessIsRunning(m_started))
        WaitForProcess(m_started);  // ended: reaped at once

    if (!FileExists(places.PlayerExe))
        return NotShown("The title's player " + places.PlayerExe +
                        " is not there. The Catalog Wizard makes it: choose File > Wizard... and finish the wizard.");
    // The start directory is borrowed from the whole process, so it is put back both after a start
    // and after a failed one. A failure to put it back does not change the outcome.
    const std::string before = CurrentDirectory();
    try {
        // The player finds the title's files from its folder, as after the wizard.
        ChangeDriveAndDir(places.TitleDir);
        m_started = StartProgram(QuoteArgument(places.PlayerExe) + " " + QuoteArgument(places.TitleBase) + " " +
                                     QuoteArgument("/page:" + context),
                                 WindowStyle::NormalFocus);
    } catch (const RuntimeError& e) {
        try {
            ChangeDriveAndDir(before);
        } catch (const RuntimeError&) {
        }
        return NotShown("The title's player " + places.PlayerExe + " could not be started: " + e.what());
    }
    try {
        ChangeDriveAndDir(before);
    } catch (const RuntimeError&) {
    }
    // Success here means that the player was started with the page as an argument; unlike the
    // answers above, it does not confirm that the page is shown.
    return {};
}
