// The Title Manager's figures on a generated title, each beside its floor
// measured in the same run, through the real main window on the offscreen
// platform (every step ends with the window painted):
//
//   titlemanager_bench [--pages 16000] [--runs 9] [--stage DIR]
//
// - open: from OpenTitle::Open to the main window shown and painted with
//   the first page; floor: raw SQLite reading the page list and the first
//   page's rows (its page row, panes and topic texts), shown as plain labels
//   in a bare window;
// - the page list's topic texts, read while the window is idle after it;
//   floor: raw SQLite reading every topic's text;
// - filter, per keystroke (typing "number 12000" and erasing it again);
//   floor: raw SQLite finding the same words with LIKE in the titles,
//   context strings and topic texts;
// - change page (the Down key in the page list), composed and painted;
//   floor: raw SQLite reading the page's rows, shown in the bare window;
// - one edit committed (typed text, and Duplicate), its undo and its redo;
//   floor: raw SQLite writing the same rows (those the edit recorded)
//   in one transaction, synced as the engine syncs.
//
// Each figure is the median of its runs. Prints the benchmarks' table, then
// the figures against their targets.
#include "BenchTable.h"
#include "Generator.h"

#include "authoring/EditCommand.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageIndex.h"
#include "platform/WinPath.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "tools/pxauthor/ChecksPanel.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/PageEditor.h"
#include "tools/pxauthor/PageListModel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A progress display that shows nothing: the project routines open with one.
class SilentProgress : public ProgressDisplay {
public:
    void Show() override { m_shown = true; }
    void MakeTopmost() override {}
    void SetActionText(const std::string&) override {}
    void SetBarVisible(bool) override {}
    void SetMaximum(double maximum) override { m_max = maximum; }
    double Maximum() const override { return m_max; }
    void SetValue(double value) override { m_value = value; }
    double Value() const override { return m_value; }
    void Close() override { m_shown = false; }
    bool IsShown() const override { return m_shown; }

private:
    double m_max = 100;
    double m_value = 0;
    bool m_shown = false;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Lets the window do what its events ask (delayed layouts, posted updates),
// then paints all of it.
void Painted(QWidget* window)
{
    QCoreApplication::processEvents();
    window->repaint();
}

// The Checks panel checks the title after a pause in the edits: waited for
// between the steps measured, outside them, and measured on its own.
void ChecksSettled(QWidget* window)
{
    auto* checks = window->findChild<ChecksPanel*>("dockChecks");
    QElapsedTimer clock;
    clock.start();
    while (checks && checks->CheckPending()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (clock.elapsed() > 60000)
            throw std::runtime_error("the checks did not come");
    }
    Painted(window);
}

// ---------------------------------------------------------------- raw SQLite

class RawDb {
public:
    explicit RawDb(const std::string& host)
    {
        if (sqlite3_open_v2(host.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + host);
    }
    ~RawDb() { sqlite3_close(m_db); }
    sqlite3* Handle() const { return m_db; }
    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error("raw: " + why);
        }
    }

private:
    sqlite3* m_db = nullptr;
};

class RawStatement {
public:
    RawStatement(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("raw: ") + sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(m_s); }
    sqlite3_stmt* operator*() const { return m_s; }
    bool Step() { return sqlite3_step(m_s) == SQLITE_ROW; }
    std::string Text(int i) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_s, i));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_s, i))) : std::string();
    }

private:
    sqlite3_stmt* m_s = nullptr;
};

struct RawPage {
    int PageId = 0;
    std::string Title;
    std::string ContextString;
    int TemplateId = 0;
};

std::vector<RawPage> RawPageList(sqlite3* db)
{
    std::vector<RawPage> pages;
    RawStatement s(db, "SELECT \"Page ID\", \"Title\", \"Context String\", \"Template ID\" FROM \"Page Instances\" "
                       "ORDER BY \"Page ID\"");
    while (s.Step())
        pages.push_back({sqlite3_column_int(*s, 0), s.Text(1), s.Text(2), sqlite3_column_int(*s, 3)});
    return pages;
}

// A page's rows as the page editor needs them: its row, and its panes with
// their topics' texts.
std::vector<std::string> RawPageRows(sqlite3* db, int pageId)
{
    std::vector<std::string> texts;
    RawStatement page(db, "SELECT \"Title\" FROM \"Page Instances\" WHERE \"Page ID\" = ?");
    sqlite3_bind_int(*page, 1, pageId);
    if (page.Step())
        texts.push_back(page.Text(0));
    RawStatement panes(db, "SELECT pa.\"Name\", t.\"Text\" FROM \"Panes\" AS pa LEFT JOIN \"Topics\" AS t "
                           "ON t.\"Topic ID\" = pa.\"Topic ID\" WHERE pa.\"Page ID\" = ? ORDER BY pa.\"Page Index\"");
    sqlite3_bind_int(*panes, 1, pageId);
    while (panes.Step())
        texts.push_back(panes.Text(0) + ": " + panes.Text(1));
    return texts;
}

// The floor's window: a label a row of the page, nothing else.
class BareWindow : public QWidget {
public:
    BareWindow()
    {
        m_layout = new QVBoxLayout(this);
        for (int i = 0; i < 4; ++i) {
            auto* label = new QLabel(this);
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            m_labels.push_back(label);
            m_layout->addWidget(label);
        }
        resize(900, 600);
    }
    void ShowRows(const std::vector<std::string>& rows)
    {
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            m_labels[i]->setText(i < rows.size() ? QString::fromStdString(rows[i]) : QString());
    }

private:
    QVBoxLayout* m_layout;
    std::vector<QLabel*> m_labels;
};

// Writes the rows an edit recorded, as undo (before) or redo (after) writes
// them: the rows of both images go, the chosen image's rows come back with
// their row ids; in one transaction.
void RawApply(sqlite3* db, const ChangeSet& changes, bool after)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const TableChange& table : changes.Tables) {
        RawStatement remove(db, "DELETE FROM \"" + table.Table + "\" WHERE rowid = ?");
        for (const auto* rows : {&table.Before, &table.After})
            for (const RowImage& row : *rows) {
                sqlite3_bind_int64(*remove, 1, row.RowId);
                sqlite3_step(*remove);
                sqlite3_reset(*remove);
            }
        std::string sql = "INSERT INTO \"" + table.Table + "\" (rowid";
        std::string marks = "?";
        for (const std::string& column : table.Columns) {
            sql += ", \"" + column + "\"";
            marks += ", ?";
        }
        RawStatement insert(db, sql + ") VALUES (" + marks + ")");
        for (const RowImage& row : after ? table.After : table.Before) {
            sqlite3_bind_int64(*insert, 1, row.RowId);
            for (std::size_t i = 0; i < row.Values.size(); ++i) {
                const Variant& v = row.Values[i];
                const int at = static_cast<int>(i) + 2;
                if (v.IsNull())
                    sqlite3_bind_null(*insert, at);
                else if (v.Type() == VariantType::String) {
                    const std::string text = v.AsString();
                    sqlite3_bind_text(*insert, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                } else if (v.Type() == VariantType::Double || v.Type() == VariantType::Date)
                    sqlite3_bind_double(*insert, at, v.AsDouble());
                else
                    sqlite3_bind_int64(*insert, at, v.AsLong());
            }
            if (sqlite3_step(*insert) != SQLITE_DONE)
                throw std::runtime_error(std::string("raw insert: ") + sqlite3_errmsg(db));
            sqlite3_reset(*insert);
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("raw commit: ") + sqlite3_errmsg(db));
}

// ---------------------------------------------------------------- the figures

struct Target {
    std::string Figure;
    double Seconds = 0;
    double FloorSeconds = 0;
    std::string Goal;  // as the target reads
    bool Held = false;
};

class TitleManagerFigures {
public:
    TitleManagerFigures(std::string titleFile, std::string host, int pages, int runs)
        : m_titleFile(std::move(titleFile)), m_host(std::move(host)), m_pages(pages), m_runs(runs),
          m_size(std::to_string(pages) + " pages")
    {
    }

    void Run()
    {
        Open();
        ShowForTheRest();
        BackgroundTexts();
        Filter();
        ChangePage();
        Edits();
        m_window.reset();
        m_title.reset();
    }

    void PrintTargets() const
    {
        std::cout << "\n| Figure | Time | Floor | Target | Held |\n|---|---|---|---|---|\n";
        for (const Target& t : m_targets)
            std::cout << "| " << t.Figure << " | " << Duration(t.Seconds) << " | " << Duration(t.FloorSeconds) << " | "
                      << t.Goal << " | " << (t.Held ? "held" : "not held") << " |\n";
    }

    bool AllHeld() const
    {
        return std::all_of(m_targets.begin(), m_targets.end(), [](const Target& t) { return t.Held; });
    }

private:
    void Row(const std::string& figure, double seconds, const std::string& perItem, const std::string& floor,
             double floorSeconds)
    {
        AddRow({figure, m_size, Duration(seconds), perItem, floor, Duration(floorSeconds), seconds / floorSeconds});
    }
    void Within(const std::string& figure, double seconds, double floorSeconds, double limit)
    {
        m_targets.push_back({figure, seconds, floorSeconds, "3 times the floor (" + Duration(limit) + ")", seconds <= limit});
    }
    void Under(const std::string& figure, double seconds, double floorSeconds, double limit)
    {
        m_targets.push_back({figure, seconds, floorSeconds, Duration(limit), seconds <= limit});
    }

    // The title opened and its main window shown with the first page, painted.
    double OpenOnce()
    {
        m_window.reset();
        m_title.reset();
        QElapsedTimer clock;
        clock.start();
        m_title = std::make_unique<OpenTitle>();
        const Outcome opened = m_title->Open(m_titleFile);
        if (!opened.Ok())
            throw std::runtime_error(opened.Failure() ? opened.Failure()->text : "the title did not open");
        m_window = std::make_unique<MainWindow>(*m_title);
        m_window->show();
        Painted(m_window.get());
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        ChecksSettled(m_window.get());
        if (m_window->CurrentPageId() == 0)
            throw std::runtime_error("the window shows no page");
        return seconds;
    }

    double OpenFloorOnce()
    {
        QElapsedTimer clock;
        clock.start();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("raw: cannot open the title");
        const std::vector<RawPage> pages = RawPageList(db);
        const std::vector<std::string> rows = RawPageRows(db, pages.front().PageId);
        auto window = std::make_unique<BareWindow>();
        window->ShowRows(rows);
        window->show();
        Painted(window.get());
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        sqlite3_close(db);
        if (pages.size() != static_cast<std::size_t>(m_pages))
            throw std::runtime_error("raw: the page list is short");
        return seconds;
    }

    void Open()
    {
        // Once each first: the first window of the process pays for the style and the fonts.
        OpenOnce();
        m_window.reset();
        m_title.reset();
        OpenFloorOnce();
        std::vector<double> times;
        std::vector<double> floors;
        for (int i = 0; i < m_runs; ++i) {
            times.push_back(OpenOnce());
            // Its idle work (the page list's texts) is not the floor's.
            m_window.reset();
            m_title.reset();
            floors.push_back(OpenFloorOnce());
        }
        const double time = Median(times);
        const double floor = Median(floors);
        Row("Title Manager: open to the first page", time, "", "raw SQLite, page list and first page, bare window", floor);
        Within("open a title to its first page shown", time, floor, 3 * floor);
    }

    void ShowForTheRest()
    {
        OpenOnce();
        m_window->activateWindow();
        m_list = m_window->findChild<QTreeView*>("lstPages");
        m_filter = m_window->findChild<QLineEdit*>("txtFilter");
        m_model = m_list ? qobject_cast<PageListModel*>(m_list->model()) : nullptr;
        if (!m_list || !m_filter || !m_model)
            throw std::runtime_error(std::string("the main window has no ") +
                                     (!m_list ? "page list" : !m_filter ? "filter" : "page list model"));
        m_db = std::make_unique<RawDb>(m_host);
        m_bare = std::make_unique<BareWindow>();
        m_bare->show();
        Painted(m_bare.get());
    }

    // The topic texts the filter reads, in idle steps after the first page is shown.
    void BackgroundTexts()
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_model->Index().TextsIndexed()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (clock.elapsed() > 120000)
                throw std::runtime_error("the page list's texts were not read");
        }
        const double time = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const double floor = Seconds([&] {
            RawStatement s(m_db->Handle(), "SELECT \"Topic ID\", \"Text\" FROM \"Topics\"");
            std::size_t bytes = 0;
            while (s.Step())
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(*s, 1));
            if (bytes == 0)
                throw std::runtime_error("raw: no topic text");
        });
        Row("Title Manager: page list's topic texts, while idle", time, "after the first page",
            "raw SQLite reading every topic text", floor);
    }

    void Filter()
    {
        // The number of a line three quarters down the title: a few pages hold it.
        const QString typed = QString("number %1").arg(m_pages * 3 / 4);
        std::vector<double> times;
        double slowest = 0;
        m_filter->setFocus();
        for (int round = 0; round < std::max(1, m_runs / 3); ++round) {
            auto key = [&](auto press) {
                const double seconds = Seconds([&] {
                    press();
                    Painted(m_window.get());
                });
                times.push_back(seconds);
                slowest = std::max(slowest, seconds);
            };
            for (const QChar c : typed)
                key([&] { QTest::keyClick(m_filter, c.toLatin1()); });
            if (m_model->rowCount() == 0 || m_model->rowCount() > 20)
                throw std::runtime_error("the filter found " + std::to_string(m_model->rowCount()) + " pages");
            for (qsizetype i = 0; i < typed.size(); ++i)
                key([&] { QTest::keyClick(m_filter, Qt::Key_Backspace); });
            if (m_model->rowCount() != m_pages)
                throw std::runtime_error("the filter left pages out");
        }
        // The same words found by SQL in the rows, for the same keystrokes.
        std::vector<double> floors;
        RawStatement s(m_db->Handle(),
                       "SELECT p.\"Page ID\" FROM \"Page Instances\" AS p WHERE p.\"Title\" LIKE ?1 OR "
                       "p.\"Context String\" LIKE ?1 OR EXISTS (SELECT 1 FROM \"Panes\" AS pa JOIN \"Topics\" AS t "
                       "ON t.\"Topic ID\" = pa.\"Topic ID\" WHERE pa.\"Page ID\" = p.\"Page ID\" AND t.\"Text\" LIKE ?1)");
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            const std::string pattern = "%" + typed.left(n).toStdString() + "%";
            floors.push_back(Seconds([&] {
                sqlite3_bind_text(*s, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
                int found = 0;
                while (s.Step())
                    ++found;
                sqlite3_reset(*s);
                if (found == 0)
                    throw std::runtime_error("raw: the filter found nothing");
            }));
        }
        const double time = Median(times);
        const double floor = Median(floors);
        char slow[48];
        std::snprintf(slow, sizeof slow, "slowest %s", Duration(slowest).c_str());
        Row("Title Manager: filter, per keystroke", time, slow, "raw SQLite, LIKE in titles and texts", floor);
        Under("filter the page list, per keystroke", time, floor, 0.030);
    }

    void ChangePage()
    {
        m_window->SelectPage(m_model->PageIdAt(m_pages / 2));
        Painted(m_window.get());
        m_list->setFocus();
        std::vector<double> times;
        std::vector<double> floors;
        for (int i = 0; i < std::max(5, m_runs * 2); ++i) {
            const std::int32_t before = m_window->CurrentPageId();
            times.push_back(Seconds([&] {
                QTest::keyClick(m_list, Qt::Key_Down);
                Painted(m_window.get());
            }));
            const std::int32_t pageId = m_window->CurrentPageId();
            if (pageId == before || !m_window->Editor()->FirstTextPane())
                throw std::runtime_error("the Down key did not show the next page");
            floors.push_back(Seconds([&] {
                m_bare->ShowRows(RawPageRows(m_db->Handle(), pageId));
                Painted(m_bare.get());
            }));
        }
        const double time = Median(times);
        const double floor = Median(floors);
        Row("Title Manager: change page, composed and painted", time, "", "raw SQLite, the page's rows, bare window",
            floor);
        Under("change page (composed and painted)", time, floor, 0.030);
    }

    // One kind of edit, its undo and its redo, each through the window, each
    // beside raw SQLite writing the rows the edit recorded.
    void EditFigures(const std::string& name, const std::function<void()>& edit)
    {
        std::vector<double> done, undone, redone, floors;
        QAction* undo = m_window->findChild<QAction*>("actUndo");
        QAction* redo = m_window->findChild<QAction*>("actRedo");
        for (int i = 0; i < m_runs; ++i) {
            const std::size_t edits = m_title->History().Index();
            done.push_back(Seconds([&] {
                edit();
                Painted(m_window.get());
            }));
            ChecksSettled(m_window.get());
            if (m_title->History().Index() != edits + 1)
                throw std::runtime_error(name + " was not committed");
            undone.push_back(Seconds([&] {
                undo->trigger();
                Painted(m_window.get());
            }));
            ChecksSettled(m_window.get());
            redone.push_back(Seconds([&] {
                redo->trigger();
                Painted(m_window.get());
            }));
            ChecksSettled(m_window.get());
            if (m_title->History().Index() != edits + 1)
                throw std::runtime_error(name + ": undo and redo did not take it back and again");
            // The engine lets its read transaction go a tenth of a second after the
            // event loop runs; then the floor writes the same rows.
            QTest::qWait(200);
            const ChangeSet changes = m_title->History().Latest()->Changes();
            floors.push_back(Seconds([&] { RawApply(m_db->Handle(), changes, true); }));
        }
        const double floor = Median(floors);
        const char* floorText = "raw SQLite writing its rows, one commit";
        Row("Title Manager: " + name + ", committed", Median(done), "", floorText, floor);
        Row("Title Manager: " + name + ", undo", Median(undone), "", floorText, floor);
        Row("Title Manager: " + name + ", redo", Median(redone), "", floorText, floor);
        Under(name + " committed", Median(done), floor, 0.015);
        Under(name + " undone", Median(undone), floor, 0.015);
        Under(name + " redone", Median(redone), floor, 0.015);
    }

    void Edits()
    {
        PageEditor* editor = m_window->Editor();
        EditFigures("typed text", [&] {
            QTextEdit* pane = editor->FirstTextPane();
            if (!pane)
                throw std::runtime_error("the page has no text pane");
            QTextCursor cursor = pane->textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.insertText("x");
            editor->CommitTyping();
        });
        QAction* duplicate = m_window->findChild<QAction*>("actDuplicate");
        EditFigures("Duplicate page", [&] { duplicate->trigger(); });
        Checks();
    }

    // The whole title checked again, as the Checks panel does after a pause in the edits.
    void Checks()
    {
        auto* checks = m_window->findChild<ChecksPanel*>("dockChecks");
        if (!checks)
            return;
        std::vector<double> times;
        for (int i = 0; i < std::max(1, m_runs / 3); ++i)
            times.push_back(Seconds([&] {
                checks->Refresh();
                Painted(m_window.get());
            }));
        const double floor = Seconds([&] {
            RawStatement s(m_db->Handle(), "SELECT \"Topic ID\", \"Text\" FROM \"Topics\"");
            while (s.Step()) {
            }
        });
        Row("Title Manager: Checks, after a pause in the edits", Median(times), "", "raw SQLite reading every topic text",
            floor);
    }

    std::string m_titleFile;
    std::string m_host;
    int m_pages;
    int m_runs;
    std::string m_size;
    std::unique_ptr<OpenTitle> m_title;
    std::unique_ptr<MainWindow> m_window;
    QTreeView* m_list = nullptr;
    QLineEdit* m_filter = nullptr;
    PageListModel* m_model = nullptr;
    std::unique_ptr<RawDb> m_db;
    std::unique_ptr<BareWindow> m_bare;
    std::vector<Target> m_targets;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string stage = CW_DEFAULT_STAGE_ROOT;
    int pages = 16000;
    int runs = 9;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--pages" && i + 1 < argc)
            pages = std::max(20, std::atoi(argv[++i]));
        else if (option == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (option == "--stage" && i + 1 < argc)
            stage = argv[++i];
        else if (option == "--check")
            check = true;  // the status says whether every target held
        else {
            std::cerr << "usage: titlemanager_bench [--pages 16000] [--runs 9] [--stage DIR] [--check]\n";
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgressDisplay(std::make_unique<SilentProgress>());
    InstallScriptedUi();
    char pattern[] = "/tmp/titlemanager_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    int status = 0;
    try {
        const std::string host = (dir / "BENCH.PXA").string();
        GeneratorOptions options;
        options.StageRoot = stage;
        options.TitleHost = host;
        options.Pages = pages;
        GenerateProject(options);
        TitleManagerFigures figures(WindowsFromHost(host), host, pages, runs);
        figures.Run();
        PrintTable();
        figures.PrintTargets();
        if (check && !figures.AllHeld())
            status = 3;
    } catch (const std::exception& e) {
        std::cerr << "titlemanager_bench: " << e.what() << "\n";
        status = 1;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    fs::remove_all(dir);
    return status;
}
