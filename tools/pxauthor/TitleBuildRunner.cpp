#include "tools/pxauthor/TitleBuildRunner.h"

#include "authoring/OpenTitle.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "platform/WinPath.h"
#include "platform/ui/Progress.h"
#include "platform/ui/UiService.h"
#include "titlebuild/FinishedTitleBuild.h"
#include "titlebuild/TopicLookups.h"
#include "tools/pxauthor/ChecksPanel.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/PageEditor.h"
#include "tools/pxauthor/TitleActions.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr const char* kCompiling = "Compiling the title...";

// The window of a running build: what it does and how far it is. It is
// modal to the main window, which keeps painting beneath it but takes no
// edit until the build is done, and it cannot be closed meanwhile.
class BuildProgressDialog : public QDialog {
public:
    BuildProgressDialog(const QString& titleName, QWidget* parent) : QDialog(parent)
    {
        setObjectName("frmBuildProgress");
        setWindowTitle("Building " + titleName);
        setAccessibleName("Build progress");
        setWindowModality(Qt::WindowModal);
        m_action = new QLabel("Building the title...", this);
        m_action->setObjectName("lblAction");
        m_action->setAccessibleName("What the build does");
        m_action->setMinimumWidth(fontMetrics().horizontalAdvance('M') * 28);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName("barProgress");
        m_bar->setAccessibleName("Build progress");
        m_bar->setRange(0, 0);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_action);
        layout->addWidget(m_bar);
    }
    QLabel* Action() const { return m_action; }
    QProgressBar* Bar() const { return m_bar; }
    void reject() override {}  // Escape: the build goes on

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    QLabel* m_action;
    QProgressBar* m_bar;
};

// The build's progress routines drawn in the dialog. Events are let through
// as the bar moves (a few times a second), so the windows keep painting
// while the files are written; the compiler's run is waited for with the
// event loop running.
class DialogProgress : public ProgressDisplay {
public:
    explicit DialogProgress(BuildProgressDialog& dialog) : m_dialog(dialog) { m_pumped.start(); }
    void Show() override
    {
        m_shown = true;
        m_dialog.Bar()->setVisible(true);
    }
    void MakeTopmost() override {}
    void SetActionText(const std::string& text) override
    {
        QString shown = QString::fromStdString(text);
        shown.replace("\r\n", "\n");
        m_dialog.Action()->setText(shown.trimmed());
        Pump(true);
    }
    void SetBarVisible(bool visible) override { m_dialog.Bar()->setVisible(visible); }
    void SetMaximum(double maximum) override
    {
        m_max = maximum;
        m_dialog.Bar()->setRange(0, static_cast<int>(maximum));
    }
    double Maximum() const override { return m_max; }
    void SetValue(double value) override
    {
        m_value = value;
        m_dialog.Bar()->setValue(static_cast<int>(value));
        Pump(false);
    }
    double Value() const override { return m_value; }
    // The files are written: the compiler runs next, for as long as it takes.
    void Close() override
    {
        m_shown = false;
        m_dialog.Action()->setText(kCompiling);
        m_dialog.Bar()->setRange(0, 0);
        Pump(true);
    }
    bool IsShown() const override { return m_shown; }

private:
    void Pump(bool now)
    {
        if (!now && m_pumped.elapsed() < 40)
            return;
        QCoreApplication::processEvents();
        m_pumped.restart();
    }
    BuildProgressDialog& m_dialog;
    QElapsedTimer m_pumped;
    double m_max = 100;
    double m_value = 0;
    bool m_shown = false;
};

// The current directory for the length of the build: the title compiler is
// found in the wizard's folder, as when the completion screen builds.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir) : m_before(CurrentDirectory())
    {
        try {
            ChangeDriveAndDir(dir);
        } catch (const RuntimeError&) {
        }
    }
    ~WorkingDirectory()
    {
        try {
            ChangeDriveAndDir(m_before);
        } catch (const RuntimeError&) {
        }
    }

private:
    std::string m_before;
};

// The compiler's log when this build wrote it (a log from before is an older build's).
std::optional<std::string> LogOfThisBuild(const std::string& log, const QDateTime& since)
{
    try {
        const QFileInfo info(QString::fromStdString(HostFromWindows(log)));
        if (!info.isFile() || info.lastModified() < since)
            return std::nullopt;
        return ReadFileBytes(log);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace

TitleBuildRunner::TitleBuildRunner(MainWindow& window, OpenTitle& title) : QObject(&window), m_window(window), m_title(title) {}

bool TitleBuildRunner::Build(bool preview)
{
    if (m_building || !m_title.IsOpen())
        return false;
    if (!m_window.Editor()->CommitTyping())
        return false;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(m_building);

    const TitlePlaces places = PlacesOfTitle(m_title.TitleFile());
    FinishedTitleBuild plan;
    if (!ShowOutcome(PlanFinishedTitleBuild(m_title.Project(), places.TitleDir, places.TitleDir, places.ResourcesDir, plan)))
        return false;
    if (!plan.Outside.empty()) {
        if (MsgBox(OutsideFilesQuestion(plan.Outside), kOutsideFilesCaption, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
            return false;
        LetOutsideFilesIn(plan);
    }

    std::vector<CompilerFinding> findings;
    std::vector<std::string> notices;
    const Notify collect = [&](const MessageRequest& message) {
        notices.push_back(message.text);
        findings.push_back({0, "", "", message.text});
    };
    // The modification times of files have whole seconds on some file systems.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    Outcome built;
    Outcome shown;
    {
        // The dialog stays up until the player shows the page: while it is
        // up, nothing takes the window from under the build (a reload the
        // wizard asks for waits for it).
        BuildProgressDialog dialog(QString::fromStdString(m_title.BaseName()), &m_window);
        dialog.show();
        SetProgressDisplay(std::make_unique<DialogProgress>(dialog));
        QCoreApplication::processEvents();
        {
            const WorkingDirectory inWizardFolder(places.WizardDir);
            built = BuildTitle(m_title.Project(), collect, places.TitleDir, places.TitleBase, plan.Options);
        }
        SetProgressDisplay(std::make_unique<RecordingProgress>());
        if (built.Ok() && preview) {
            dialog.Action()->setText("Showing the page in the title's player...");
            dialog.Bar()->setRange(0, 0);
            QCoreApplication::processEvents();
            const std::int32_t pageId = m_window.CurrentPageId();
            std::string context;
            try {
                context = pageId != 0 ? PageContextString(m_title.Project(), pageId) : std::string();
            } catch (const RuntimeError&) {
            }
            shown = m_preview.ShowPage(places, context);
        }
    }
    const std::optional<std::string> log = LogOfThisBuild(places.TitleBase + ".LOG", started);
    if (log)
        for (CompilerFinding& finding : ParseCompilerLog(*log))
            findings.push_back(std::move(finding));
    m_findings = std::move(findings);
    emit findingsChanged(m_findings);
    if (log)
        emit compilerLog(*log);

    if (!built.Ok()) {
        if (built.Failure()) {
            ShowOutcome(built);
        } else {
            std::string text = "The title was not built:";
            for (const std::string& notice : notices)
                text += "\n" + notice;
            MsgBox(text, kBuildFailedCaption, MsgButtons::OK, MsgIcon::Exclamation);
        }
        return false;
    }
    const std::size_t count = m_findings.size();
    m_window.statusBar()->showMessage(QString("The title %1.P14 was built, with %2 %3.")
                                          .arg(QString::fromStdString(m_title.BaseName()))
                                          .arg(count)
                                          .arg(count == 1 ? "finding" : "findings"),
                                      10000);
    return ShowOutcome(shown);
}

QMenu* TitleMenu(MainWindow& window)
{
    QMenu* menu = MenuOf(window, "&Title");
    menu->setObjectName("mnuTitle");
    return menu;
}

TitleBuildRunner* AddBuildActions(MainWindow& window, OpenTitle& title)
{
    auto* runner = new TitleBuildRunner(window, title);
    // The compiler's findings go into Checks.
    if (auto* checks = window.findChild<ChecksPanel*>())
        QObject::connect(runner, &TitleBuildRunner::compilerLog, checks, &ChecksPanel::ShowCompilerLog);
    QMenu* menu = TitleMenu(window);
    QAction* build = menu->addAction("&Build", runner, [runner] { runner->Build(false); });
    build->setObjectName("actBuild");
    build->setShortcut(QKeySequence("Ctrl+Shift+B"));
    QAction* preview = menu->addAction("Build and &Preview", runner, [runner] { runner->Build(true); });
    preview->setObjectName("actBuildPreview");
    preview->setShortcut(QKeySequence(Qt::Key_F5));
    const bool writable = !title.ReadOnly();
    // A build writes its Last Build Time into the project.
    build->setEnabled(writable);
    preview->setEnabled(writable);
    return runner;
}
