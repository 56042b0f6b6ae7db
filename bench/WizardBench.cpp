// The wizard's own figures, each beside its floor measured in the same run:
//
//   wizard_bench [--runs 10] [--stage DIR]
//
// DIR is the authoring root measured: the staged tree by default, or an
// installed one (lib/catalog-wizard under the prefix), whose programs carry
// no debug information.
//
// - the welcome page shown and painted, as the first window of a process and
//   shown again, beside a plain dialog of the same size showing one label;
// - Finish on a new title, from the press of Finish on step 5 to the
//   completion screen shown and painted (the tree's player compiler does the
//   compile), beside a plain copy of every file Finish left in the title's
//   folder with the project file synced once;
// - the CPU time of the wizard's wait while a program sleeps 5 s, beside an
//   event-driven wait (QProcess, woken by the program's end) with the same
//   window shown;
// - vb32.exe making the player of that title, beside a program copying the
//   runtime executable it starts from to the same file.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise;
// prints the same table as catalog_bench.
#include "app/WizardRecord.h"
#include "BenchTable.h"

#include "app/InitializeWizard.h"
#include "app/WizardApp.h"
#include "pages/WizardPages.h"
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "player/CompilePlayer.h"
#include "settings/WizardSettings.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Notes the first paint of any widget of one window.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted() const { return m_painted; }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() && static_cast<QWidget*>(object)->window() == m_window)
            m_painted = true;
        return false;
    }

private:
    QWidget* m_window;
    bool m_painted = false;
};

// Runs the event loop until the window has been shown and painted, and the
// events that painting posted are done.
void UntilPainted(QWidget* window)
{
    PaintWatch watch(window);
    QElapsedTimer clock;
    clock.start();
    while (!(window->isVisible() && watch.painted())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (clock.elapsed() > 30000)
            throw std::runtime_error("a window was not painted: " + window->objectName().toStdString());
    }
    QCoreApplication::processEvents();
}

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// Starts a program as the wizard does and waits for it without polling, so
// that the time measured is the program's own.
void RunToEnd(const std::string& commandLine)
{
    const int pid = StartProgram(commandLine, WindowStyle::Hidden);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + commandLine);
}

// Presses a page's button and waits until the page has gone.
void Press(const char* page, const char* button)
{
    QWidget* w = Window(page);
    QPushButton* b = Control<QPushButton>(w, button);
    if (!b || !b->isEnabled())
        throw std::runtime_error(std::string("no button ") + button + " on " + page);
    QPointer<QWidget> guard(w);
    QTest::mouseClick(b, Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    while (guard && guard->isVisible()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (clock.elapsed() > 60000)
            throw std::runtime_error(std::string(page) + " did not go");
    }
}

void CloseEveryWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Seconds from showing a plain dialog with one label, as large as the
// welcome page, to its first paint done.
double ShowDialog(const QSize& size)
{
    const double seconds = Seconds([&] {
        auto* box = new QDialog;
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle("Catalog Wizard");
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(new QLabel("This wizard designs a catalog or kiosk title.", box));
        box->resize(size);
        box->show();
        UntilPainted(box);
    });
    CloseEveryWindow();
    return seconds;
}

// Runs this program to show one first window ("welcome", or "WxH" for the
// dialog of that size) and gives the seconds it printed.
double FirstWindowInChild(const QString& self, const QString& which)
{
    QProcess child;
    child.start(self, {"--first-window", which});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        throw std::runtime_error("the first-window run failed: " + child.readAllStandardError().toStdString());
    bool ok = false;
    const double seconds = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error("the first-window run printed no time");
    return seconds;
}

class WizardFigures {
public:
    WizardFigures(const std::string& stage, int runs) : m_stage(stage), m_runs(runs), m_drives("E")
    {
        DriveTable table = CurrentDriveTable();
        table['P'] = stage;  // the staged installation is drive P:
        SetDriveTable(table);
        ChangeDrive('E');
        SetProgramIdentity("P:\\Wizards\\Catalog", "Tremlis");
        InstallProgramServices();
        m_ui = &InstallScriptedUi();
        RegisterWizardPages();
        SetEndProgramHandler([](int status) { throw std::runtime_error("the wizard ended with " + std::to_string(status)); });
    }

    // Seconds from showing the welcome page to its first paint done.
    double ShowWelcome(QSize* size = nullptr)
    {
        StartWizard();
        const double seconds = Seconds([&] {
            QWidget* w = ShowWelcomePage();
            if (!w)
                throw std::runtime_error("no welcome page");
            UntilPainted(w);
            if (size)
                *size = w->size();
        });
        CloseEveryWindow();
        return seconds;
    }

    void WelcomePage(const QString& self)
    {
        // The first window of a process pays for the style, the fonts and the
        // first backing store: each side once in a process of its own.
        QSize size;
        ShowWelcome(&size);
        double firstPage = 1e30;
        double firstDialog = 1e30;
        for (int run = 0; run < m_runs; ++run) {
            firstPage = std::min(firstPage, FirstWindowInChild(self, "welcome"));
            firstDialog = std::min(firstDialog, FirstWindowInChild(self, QString("%1x%2").arg(size.width()).arg(size.height())));
        }
        char where[32];
        std::snprintf(where, sizeof where, "%d x %d", size.width(), size.height());
        Report("Welcome page, first window of a process", where, firstPage, 0, "a dialog showing one label", firstDialog);

        // Shown again in the same process.
        double page = 1e30;
        double dialog = 1e30;
        for (int run = 0; run < m_runs; ++run) {
            page = std::min(page, ShowWelcome());
            dialog = std::min(dialog, ShowDialog(size));
        }
        Report("Welcome page, shown again", where, page, 0, "a dialog showing one label", dialog);
    }

    void FinishAndCompiler()
    {
        double finish = 1e30;
        double copy = 1e30;
        for (int run = 0; run <= m_runs; ++run) {
            const std::string folder = "Title" + std::to_string(run);
            WalkToStepFive("E:\\" + folder + "\\Shop");
            const double f = Seconds([&] {
                QWidget* step5 = Window("frmWiz5");
                QPushButton* b = Control<QPushButton>(step5, "btnFinish");
                if (!b)
                    throw std::runtime_error("no Finish button");
                QTest::mouseClick(b, Qt::LeftButton);
                QElapsedTimer clock;
                clock.start();
                QWidget* done = nullptr;
                while (!(done = Window("frmDone"))) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    if (clock.elapsed() > 60000)
                        throw std::runtime_error("Finish showed no completion screen");
                }
                UntilPainted(done);
            });
            if (m_ui->messages().size() != 1) {
                std::string said;
                for (const MessageRequest& m : m_ui->messages())
                    said += "\n  " + m.text;
                throw std::runtime_error("Finish said more than the question to create the folder:" + said);
            }
            CloseEveryWindow();
            // The floor: the folder Finish filled, copied plainly, and the
            // project file synced once, as the engine makes it durable.
            const fs::path written = m_drives.host('E') + "/" + folder;
            const fs::path copied = m_drives.host('E') + "/Copy" + std::to_string(run);
            const double c = Seconds([&] {
                fs::copy(written, copied, fs::copy_options::recursive);
                const int fd = ::open((copied / "Shop.PXA").c_str(), O_RDWR | O_CLOEXEC);
                if (fd < 0 || ::fsync(fd) != 0)
                    throw std::runtime_error("the copied project file cannot be synced");
                ::close(fd);
            });
            fs::remove_all(copied);
            if (run == 0) {
                for (const auto& entry : fs::recursive_directory_iterator(written))
                    if (entry.is_regular_file()) {
                        ++m_files;
                        m_bytes += static_cast<long>(entry.file_size());
                    }
                continue;
            }
            finish = std::min(finish, f);
            copy = std::min(copy, c);
        }
        Report("Finish on a new title (" + std::to_string(m_files) + " files, " + std::to_string(m_bytes / 1024) + " KB)",
               "", finish, 0, "a plain copy of the same files, one sync", copy);

        // vb32.exe again on the last title's player project, in its folder as
        // the wizard runs it; the floor copies the runtime to the same file.
        const WizardSettings s = Settings();
        const std::string compiler = FindCompilerPath();
        if (compiler.empty())
            throw std::runtime_error("vb32.exe is not registered");
        ChangeDriveAndDir(s.PlayerDir);
        const std::string make = QuoteArgument(compiler) + " /make \"" + s.PlayerProjectBase + "\"";
        const std::string copyRuntime = "cp " + QuoteArgument(m_stage + "/Tools/PlayerRuntime") + " " +
                                        QuoteArgument(HostFromWindows(s.PlayerExe));
        RunToEnd(make);
        RunToEnd(copyRuntime);
        const double vb32 = Best(m_runs, [&] { RunToEnd(make); });
        const double cp = Best(m_runs, [&] { RunToEnd(copyRuntime); });
        RunToEnd(make);
        const auto exeSize = fs::file_size(HostFromWindows(s.PlayerExe));
        Report("vb32.exe making the player (" + std::to_string(exeSize / 1024) + " KB)", "", vb32, 0,
               "cp of the runtime to the same file", cp);
        ChangeDrive('E');
    }

    // The wizard's wait on a program that sleeps 5 s, with the welcome page
    // shown; CPU time of this process over the wall-clock time.
    void CompileWait()
    {
        StartWizard();
        QWidget* page = ShowWelcomePage();
        UntilPainted(page);
        double wall = 0;
        const double before = CpuSeconds();
        wall = Seconds([] { WaitForProcess(StartProgram("sleep 5", WindowStyle::Hidden)); });
        const double cpu = CpuSeconds() - before;

        double floorWall = 0;
        const double floorBefore = CpuSeconds();
        floorWall = Seconds([] {
            QProcess sleeper;
            QEventLoop loop;
            QObject::connect(&sleeper, &QProcess::finished, &loop, &QEventLoop::quit);
            sleeper.start("sleep", {"5"});
            loop.exec();
        });
        const double floorCpu = CpuSeconds() - floorBefore;
        CloseEveryWindow();

        char share[64];
        std::snprintf(share, sizeof share, "%.2f %% of a core", 100 * cpu / wall);
        char floorShare[64];
        std::snprintf(floorShare, sizeof floorShare, " (%.2f %%)", 100 * floorCpu / floorWall);
        AddRow({"Waiting on a 5 s compile: CPU time", Duration(wall) + " wall", Duration(cpu), share,
                "an event-driven wait", Duration(floorCpu) + floorShare, cpu / floorCpu});
    }

private:
    void StartWizard()
    {
        CloseEveryWindow();
        Settings() = WizardSettings{};
        m_ui->clear();
        SetCommandLineText("");
        if (!InitializeWizard(Settings()))
            throw std::runtime_error("InitializeWizard failed");
    }

    // A new title typed on the title name page, every step left as it is.
    void WalkToStepFive(const std::string& title)
    {
        StartWizard();
        if (!ShowWelcomePage())
            throw std::runtime_error("no welcome page");
        m_ui->QueueAnswer(MsgResult::Yes);  // create the folder
        const QString name = QString::fromStdString(title);
        ModalWatch dialog("frmTitleName", [name](QWidget* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("txtTitleName"), name);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        Press("frmStart", "btnNext");
        if (!dialog.fired())
            throw std::runtime_error("the title name dialog did not come");
        for (const auto& [page, button] :
             {std::pair{"frmWiz1", "Command3"}, {"frmWiz2", "btnNext"}, {"frmWiz3", "btnNext"}, {"frmWiz4", "btnNext"}})
            Press(page, button);
        if (!Window("frmWiz5"))
            throw std::runtime_error("step 5 is not shown");
    }

    std::string m_stage;
    int m_runs;
    TestDrives m_drives;
    ScriptedUi* m_ui = nullptr;
    long m_files = 0;
    long m_bytes = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string stage = CW_DEFAULT_STAGE_ROOT;
    int runs = 10;
    std::string firstWindow;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--stage")
            stage = argv[i + 1];
        else if (option == "--first-window")
            firstWindow = argv[i + 1];
        else {
            std::cerr << "usage: wizard_bench [--runs 10] [--stage DIR]\n";
            return 2;
        }
    }
    stage = fs::absolute(stage).lexically_normal().string();
    if (stage.size() > 1 && stage.back() == '/')
        stage.pop_back();
    // The programs registered in the tree measured (vb32.exe), not in the one
    // this program's libraries were staged with.
    if (qEnvironmentVariableIsEmpty("PANDREL_REGISTRY"))
        qputenv("PANDREL_REGISTRY", QByteArray::fromStdString(stage + "/Pandrel.reg"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int status = 0;
    try {
        WizardFigures figures(stage, runs);
        if (!firstWindow.empty()) {
            int width = 0;
            int height = 0;
            const bool dialog = std::sscanf(firstWindow.c_str(), "%dx%d", &width, &height) == 2;
            if (!dialog && firstWindow != "welcome")
                throw std::runtime_error("--first-window takes welcome or WxH");
            const double seconds = dialog ? ShowDialog(QSize(width, height)) : figures.ShowWelcome();
            std::printf("%.9f\n", seconds);
            return 0;
        }
        figures.WelcomePage(QCoreApplication::applicationFilePath());
        figures.FinishAndCompiler();
        figures.CompileWait();
        PrintTable();
    } catch (const std::exception& e) {
        std::cerr << "wizard_bench: " << e.what() << "\n";
        status = 1;
    }
    CloseEveryWindow();
    return status;
}
