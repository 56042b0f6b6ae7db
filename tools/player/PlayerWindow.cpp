/*
 * Runs the main window of a title player: builds menus, buttons and keys from the layout, shows a
 * title's pages in panes, and carries out the reader's commands. Most ways to a page go through
 * Jump, which finds the topic and its owner page and hands it to ShowPage; Back and Forward call
 * ShowPage directly. ShowPage throws the old panes away, builds new ones from the page's plan and
 * then brings history, highlights and the state of the commands up to date. Clicks on links and
 * hot spots are queued, because the jump destroys the widget that was clicked.
 */
#include "PlayerWindow.h"

#include "HotSpots.h"
#include "PlayerDialogs.h"
#include "TopicView.h"
#include "compiled/Pictures.h"
#include "pagelayout/EmbeddedWindow.h"
#include "pagelayout/PageLayout.h"

#include "platform/PathHelpers.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "rtf/RtfTextDocument.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace {

constexpr int kEdgeTwips = 30;  // the page area's margin at the window's edges
constexpr int kBarGapTwips = 60;  // between the button bar and the page area
// Pages the history list keeps; ShowPage drops the oldest beyond that.
constexpr std::size_t kMaxHistory = 50;
constexpr int kBarGapHorizontalTwips = 15;  // between the buttons of a horizontal bar
constexpr int kBarPitchTwips = 400;         // from one button of a vertical bar to the next
// The text sizes the zoom steps through, in per cent; kZoom[kZoomNormal] is the title's own.
constexpr int kZoom[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
// m_zoomStep counts from this index, so with the 13 sizes above it runs from -5 (50 per cent) to 7
// (300 per cent). A size added in front of 100 means this number must move too.
constexpr int kZoomNormal = 5;
constexpr int kZoomSteps = static_cast<int>(sizeof kZoom / sizeof kZoom[0]);
// A help viewer that fails does so at once; one that ends later was shown and closed.
constexpr int kHandlerFailsWithinMs = 15000;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// An area of a picture that jumps when clicked (or pressed with Space or
// Enter): framed while the pointer is over it or it has the focus.
class HotSpotButton : public QAbstractButton {
public:
    HotSpotButton(HotSpot spot, QWidget* parent) : QAbstractButton(parent), m_spot(std::move(spot))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    const HotSpot& spot() const { return m_spot; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without pointer or focus nothing is painted, so the picture underneath shows through.
        if (!hasFocus() && !underMouse())
            return;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight), 2, hasFocus() ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        // The frame is drawn one pixel inside, so that the two-pixel pen is not cut off at the
        // widget's edge.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    bool event(QEvent* e) override
    {
        // The frame depends on underMouse(), so it has to be painted again when the pointer comes
        // or goes.
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave)
            update();
        return QAbstractButton::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // The base class presses the button on Space but not on Enter, so Enter is turned into a
        // click here.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }

private:
    HotSpot m_spot;
};

// A picture scaled to fit its pane, keeping its proportions, with its hot spots over it.
class PicturePane : public QWidget {
public:
    PicturePane(QImage image, QColor background, QWidget* parent) : QWidget(parent), m_image(std::move(image)), m_background(background) {}
    const QImage& image() const { return m_image; }
    // Where the picture is drawn inside the pane.
    QRect pictureRect() const
    {
        return PicturePlace(m_image.size(), size());
    }
    void addHotSpot(HotSpotButton* spot)
    {
        m_spots.push_back(spot);
        // Placed at once, since a pane that already has its size may get no further resize event
        // to do it.
        placeHotSpots();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
        if (!m_image.isNull())
            painter.drawImage(pictureRect(), m_image);
    }
    void resizeEvent(QResizeEvent*) override { placeHotSpots(); }

private:
    void placeHotSpots()
    {
        const QRect shown = pictureRect();
        // With no picture area there is nothing to scale to, so the spots keep the geometry they
        // have.
        if (shown.isEmpty())
            return;
        const double sx = static_cast<double>(shown.width()) / m_image.width();
        const double sy = static_cast<double>(shown.height()) / m_image.height();
        for (HotSpotButton* b : m_spots) {
            const HotSpot& s = b->spot();
            // Both edges are scaled and rounded, not the edge and the width, so spots that touch
            // in the picture still touch on screen. At scale 0.5 a spot at left 10, width 21
            // covers pixels 5 to 15 and its neighbour at 31 begins at 16. The -1 is there because
            // the corners of a QRect are inclusive.
            const QRect area(QPoint(shown.left() + static_cast<int>(s.left * sx + 0.5), shown.top() + static_cast<int>(s.top * sy + 0.5)),
                             QPoint(shown.left() + static_cast<int>((s.left + s.width) * sx + 0.5) - 1,
                                    shown.top() + static_cast<int>((s.top + s.height) * sy + 0.5) - 1));
            // A spot that reaches past the picture is cut to it, so the margin of the pane is not
            // clickable.
            b->setGeometry(area.intersected(shown));
        }
    }
    QImage m_image;
    QColor m_background;
    std::vector<HotSpotButton*> m_spots;
};

// The client area: as large as the compiled form to begin with.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    // Both sizes are in pixels and set by the window's constructor. The window's own size hint
    // comes from this one, so it must be set before the first resize.
    QSize formSize;
    QSize smallest;
    QSize sizeHint() const override { return formSize; }
    QSize minimumSizeHint() const override { return smallest; }
};

QTextBrowser* MakeBrowser(QWidget* parent, const QString& name, const QColor& background)
{
    auto* b = new QTextBrowser(parent);
    b->setObjectName(name);
    // Keeps the browser from loading the link as a document itself; the click arrives as
    // anchorClicked, which AddTopicPane turns into a jump.
    b->setOpenLinks(false);
    b->setOpenExternalLinks(false);
    b->setFrameShape(QFrame::NoFrame);
    b->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    b->setFocusPolicy(Qt::StrongFocus);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Window, background);
    b->setPalette(pal);
    b->setAutoFillBackground(true);
    return b;
}

}  // namespace

// A pane of the page shown. A text pane has nsr and sr, inside frame; a picture pane has picture,
// which is then the same widget as frame. The widgets belong to their Qt parents and go when
// ClearPanes deletes frame, not with this record.
struct CatPX::Pane {
    int number = 0;
    std::string topic;  // context string of what the pane shows
    QWidget* frame = nullptr;
    QTextBrowser* nsr = nullptr;  // non-scrolling region, above
    QTextBrowser* sr = nullptr;   // scrolling region
    std::map<int, std::string> jumps;  // target by jump number
    PicturePane* picture = nullptr;
};

PlayerServices DesktopPlayerServices()
{
    PlayerServices s;
    // setupOnly changes only the dialog's title. The choices go into the printer passed in, so
    // those made in Print Setup still stand at the next print.
    s.printDialog = [](QPrinter& printer, QWidget* parent, bool setupOnly) {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName("dlgPrint");
        if (setupOnly)
            dialog.setWindowTitle("Print Setup");
        return dialog.exec() == QDialog::Accepted;
    };
    // xdg-open says by its exit status whether the desktop could open the
    // file (a viewer it starts may keep it running until the viewer closes).
    s.openDocument = [](const std::string& hostPath, std::function<void()> failed) {
        // Returning false means that nothing was started and failed will not be called; the caller
        // then tells the reader itself.
        const QString opener = QStandardPaths::findExecutable("xdg-open");
        if (opener.isEmpty())
            return false;
        // No parent: a QProcess destroyed while its program runs kills it, and a
        // viewer that xdg-open waits for must outlive the player. The process
        // object goes when the program ends.
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        // Started before the connect below, because the handler takes a copy of the running clock.
        clock.start();
        QObject::connect(process, &QProcess::finished, process, [process, clock, failed](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            // Only an early bad end counts as a failure: exit code 3 after one second calls
            // failed, the same code after 20 seconds does not.
            if ((status != QProcess::NormalExit || code != 0) && clock.elapsed() < kHandlerFailsWithinMs && failed)
                failed();
        });
        process->start(opener, {Q(hostPath)});
        if (!process->waitForStarted(5000)) {
            // Disconnected first, so that a late finished signal cannot call failed on top of the
            // false returned here.
            process->disconnect();
            process->deleteLater();
            return false;
        }
        return true;
    };
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a configuration folder placesFile stays empty, and SavePlace and RestorePlace then
    // do nothing.
    if (!config.isEmpty())
        s.placesFile = (config + "/Pandrel/Title Player.ini").toStdString();
    return s;
}

QString PlainCaption(const std::string& caption)
{
    // A single mark is dropped and a double one becomes a plain ampersand: "&File" gives "File",
    // "Bed && &Bath" gives "Bed & Bath". A mark at the very end is dropped too.
    QString out;
    const QString s = Q(caption);
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

QChar AccessKey(const std::string& caption)
{
    const QString s = Q(caption);
    // Finds the letter after the first single mark, in upper case so that keys can be compared:
    // "Bed && &bath" gives 'B', from "bath". The loop stops one short of the end, so a trailing
    // mark names no key, and the result is then a null character.
    for (int i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&')
            continue;
        if (s[i + 1] == '&') {
            ++i;
            continue;
        }
        return s[i + 1].toUpper();
    }
    return {};
}

QString ShortcutText(const std::string& formShortcut)
{
    std::string s = TrimBlanks(formShortcut);
    QStringList mods;
    // Takes the modifier signs off the front one by one: "^P" becomes Ctrl+P and "+{F3}" Shift+F3.
    // Signs with no key after them leave nothing, and the result is empty.
    while (!s.empty() && (s[0] == '^' || s[0] == '+' || s[0] == '%')) {
        mods << (s[0] == '^' ? "Ctrl" : s[0] == '+' ? "Shift" : "Alt");
        s.erase(0, 1);
    }
    if (s.empty())
        return {};
    QString key;
    if (s.front() == '{' && s.back() == '}') {
        const std::string k = UpperCase(s.substr(1, s.size() - 2));
        static const std::map<std::string, QString> names = {
            {"DEL", "Del"}, {"DELETE", "Del"}, {"INSERT", "Ins"}, {"INS", "Ins"}, {"BKSP", "Backspace"},
            {"BACKSPACE", "Backspace"}, {"HOME", "Home"}, {"END", "End"}, {"PGUP", "PgUp"}, {"PGDN", "PgDown"}};
        // A name in braces that is not in the table goes through in upper case, which is how
        // function keys such as F3 pass.
        const auto it = names.find(k);
        key = it != names.end() ? it->second : Q(k);
    } else {
        key = Q(UpperCase(s));
    }
    mods << key;
    return mods.join('+');
}

CatPX::CatPX(const PlayerLayout& layout, std::unique_ptr<TitleData> title, const std::string& titleBase, PlayerServices services,
             QWidget* parent)
    : QMainWindow(parent), m_layout(layout), m_title(std::move(title)), m_titleBase(titleBase), m_services(std::move(services))
{
    // Points into the forms of m_layout, so that list must not change while the window lives. It
    // is null when the layout has no forms.
    m_form = m_layout.MainForm();
    // Stands in for a missing form, so that the window comes up without menus or buttons and at
    // the default size. It is static because the reference must stay good to the end of the
    // constructor.
    static const LayoutForm kEmpty{};
    const LayoutForm& form = m_form ? *m_form : kEmpty;
    setObjectName(Q(form.name.empty() ? std::string("CatPX") : form.name));
    // The window is the title's: its caption is the title's name, not the template's.
    const std::string caption = m_title->Name().empty() ? form.caption : m_title->Name();
    setWindowTitle(Q(caption));
    setAccessibleName(Q(caption));
    // The template's font (Arial, metric-compatible Liberation Sans where Arial is missing).
    QFont font("Arial");
    font.setPointSizeF(8.25);
    setFont(font);

    auto* client = new ClientArea(this);
    m_client = client;
    m_client->setObjectName("client");
    // A form without a positive width or height gets the default for that measure, in twips like
    // the form's own.
    m_formSize = QSize(PixelsX(form.width > 0 ? form.width : 9480), PixelsY(form.height > 0 ? form.height : 6570));
    client->formSize = m_formSize;
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    m_client->setPalette(pal);
    // From here on the filter can see resizes of the client area although the page area does not
    // exist yet; eventFilter tests m_pageArea for that reason.
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    // The menu bar shows when the form leaves a menu of it visible; the
    // commands of the menus stay the window's either way.
    for (const LayoutMenu& m : form.menus)
        m_menuBarShown = m_menuBarShown || m.visible;
    // m_menuBarShown has to be settled by the loop above first, because BuildMenus reads it to
    // decide which commands of hidden top menus stay available.
    BuildMenus(form.menus, nullptr, menuBar(), true);
    menuBar()->setObjectName("menuBar");
    menuBar()->setAccessibleName("Menu bar");
    menuBar()->setVisible(m_menuBarShown);
    // The order of these calls matters: BuildButtons records the places and the side of the bar,
    // and DropBrowseButtons then shifts the recorded places.
    BuildButtons(form);
    DropBrowseButtons();
    BuildKeys();
    // The template gives some buttons the access key of a menu (&Find and
    // &File, Hi&story and &Search, &Home and &Help). Alt and the letter opens
    // the menu, as the menus reach every command; such a button keeps its
    // caption without the mark (Tab and Space still reach it).
    std::set<QChar> menuKeys;
    for (const LayoutMenu& m : form.menus)
        if (m.visible && !AccessKey(m.caption).isNull())
            menuKeys.insert(AccessKey(m.caption));
    // A button without an access key gives a null character, which was never put in the set, so it
    // keeps its caption untouched. The lookup in m_buttons finds an entry, since BuildButtons made
    // one for each of these controls.
    for (const LayoutControl& c : form.buttons)
        if (c.visible && menuKeys.count(AccessKey(c.caption)))
            m_buttons[UpperCase(c.name)]->setText(PlainCaption(c.caption));

    m_pageArea = new QWidget(m_client);
    m_pageArea->setObjectName("picPage");
    m_pageArea->setAccessibleName("Page");
    m_pageArea->setAutoFillBackground(true);
    QPalette pagePal = m_pageArea->palette();
    pagePal.setColor(QPalette::Window, Qt::white);
    m_pageArea->setPalette(pagePal);
    m_pageArea->installEventFilter(this);
    AddContextMenu(m_pageArea);

    // The window may be made smaller than compiled as far as the bar still fits.
    QRect bar;
    // isHidden is asked and not isVisible, because before the window is shown no child is visible
    // yet, even one that will be.
    for (const auto& [name, b] : m_buttons)
        if (!b->isHidden())
            bar = bar.united(m_buttonPlaces[name]);
    const QSize edge(PixelsX(kEdgeTwips), PixelsY(kEdgeTwips));
    // Starts from half the form, grows to hold the bar, and adds a quarter of the form across the
    // bar for the page. A 600 x 400 form with an 80 x 380 bar at the left and edges of 2 gives 300
    // x 200, then 300 x 384, then 450 x 384.
    QSize smallest = m_formSize / 2;
    if (!bar.isNull()) {
        smallest = smallest.expandedTo(QSize(bar.width() + 2 * edge.width(), bar.height() + 2 * edge.height()));
        if (m_barSide == BarSide::Left || m_barSide == BarSide::Right)
            smallest.rwidth() += m_formSize.width() / 4;
        else if (m_barSide != BarSide::None)
            smallest.rheight() += m_formSize.height() / 4;
    }
    // Never more than the form itself, or the window could not open at the compiled size.
    client->smallest = smallest.boundedTo(m_formSize);
    m_client->setMinimumSize(client->smallest);
    m_client->resize(m_formSize);
    PlaceBar();
    PlacePageArea();

    statusBar()->setObjectName("statusBar");
    statusBar()->setAccessibleName("Status");
    statusBar()->setSizeGripEnabled(true);
    m_printer.setDocName(Q(m_title->Name()));
    // No page is shown yet, so this greys what needs a page, a history or matches.
    UpdateCommands();
    // At first the client area has the compiled size, however small the screen.
    resize(sizeHint());
}

// Defined here, where Pane is a complete type, because destroying the unique_ptr elements of
// m_panes needs that.
CatPX::~CatPX() = default;

void CatPX::Connect(const std::string& name, QAction* action)
{
    using Slot = void (CatPX::*)();
    static const std::map<std::string, Slot> commands = {
        {"MNUPRINTCURRENT", &CatPX::PrintPage}, {"MNUPRINTSETUP", &CatPX::PrintSetup},   {"MNUTEXTSEARCH", &CatPX::FindText},
        {"MNUSHOWNEXT", &CatPX::NextMatch},     {"MNUSHOWPREV", &CatPX::PreviousMatch}, {"MNUCLEAR", &CatPX::ClearMatches},
        {"MNUINDEX", &CatPX::KeywordIndex},     {"MNUGOHOME", &CatPX::GoHome},          {"MNUCOPY", &CatPX::CopyText},
        {"MNUSELECTALL", &CatPX::SelectAllText}, {"MNUORDERFORM", &CatPX::ShowOrderForm}, {"MNUHELPTOPICS", &CatPX::HelpTopics},
        {"MNUABOUT", &CatPX::About}};
    const std::string key = UpperCase(name);
    // Apart from the table because QWidget::close returns bool and so does not fit the Slot type.
    // A name found in neither place gets an action that does nothing.
    if (key == "MNUEXIT") {
        connect(action, &QAction::triggered, this, &QWidget::close);
        return;
    }
    const auto it = commands.find(key);
    if (it != commands.end())
        connect(action, &QAction::triggered, this, it->second);
}

void CatPX::BuildMenus(const std::vector<LayoutMenu>& menus, QMenu* into, QMenuBar* bar, bool parentAvailable)
{
    for (const LayoutMenu& m : menus) {
        // A command is there when the form leaves it and the menus above it
        // visible; without a menu bar the form hides the top menus alone, and
        // their commands stay the window's (keys and the page's context menu).
        const bool topMenu = into == nullptr;
        // With the bar hidden, a visible print command under a hidden top menu counts as
        // available; with the bar shown, hiding a top menu takes its commands away as well. Below
        // the top level, one hidden menu hides all that is under it in both cases.
        const bool available = parentAvailable && (m.visible || (topMenu && !m_menuBarShown));
        QAction* action = nullptr;
        if (m.caption == "-") {
            // A separator has no place on the bar itself, so at the top level it yields no action
            // and is skipped below.
            action = into ? into->addSeparator() : nullptr;
        } else if (!m.items.empty()) {
            QMenu* sub = into ? into->addMenu(Q(m.caption)) : bar->addMenu(Q(m.caption));
            sub->setObjectName(Q(m.name));
            sub->setAccessibleName(PlainCaption(m.caption));
            action = sub->menuAction();
            BuildMenus(m.items, sub, bar, available);
        } else {
            action = into ? into->addAction(Q(m.caption)) : bar->addAction(Q(m.caption));
            const QString keys = ShortcutText(m.shortcut);
            if (!keys.isEmpty()) {
                action->setShortcut(QKeySequence(keys));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            // The window owns the command too, so that its keys work wherever
            // the focus is and whether or not the menu bar shows.
            addAction(action);
            Connect(m.name, action);
        }
        if (!action)
            continue;
        action->setObjectName(Q(m.name));
        // mnuHelpTopics stays hidden when the title has no help file.
        const bool noHelp = EqualsNoCase(m.name, "mnuHelpTopics") && m_layout.helpFile.empty() &&
                            (!m_form || m_form->helpFile.empty());
        // A top menu goes by its own flag, since available is true for a hidden one when there is
        // no bar. Commands go by available, and that visibility is what Available() reads later
        // for the context menu and the order form.
        action->setVisible((topMenu ? m.visible : available) && !noHelp);
        // Names are kept in upper case, so each lookup in m_actions has to use upper case too.
        m_actions[UpperCase(m.name)] = action;
    }
}

void CatPX::BuildButtons(const LayoutForm& form)
{
    using Slot = void (CatPX::*)();
    static const std::map<std::string, Slot> commands = {
        {"BTNHOME", &CatPX::GoHome},      {"BTNINDEX", &CatPX::KeywordIndex},  {"BTNFIND", &CatPX::FindText},
        {"BTNHISTORY", &CatPX::ShowHistory}, {"BTNBACK", &CatPX::GoBack},     {"BTNPREV", &CatPX::BrowsePrevious},
        {"BTNNEXT", &CatPX::BrowseNext},  {"BTNORDER", &CatPX::AddToOrder},    {"BTNVIEWORDER", &CatPX::ShowOrderForm}};
    // The box around the visible buttons decides the side of the bar: at least as wide as high
    // means top or bottom, otherwise left or right, by the half of the form its centre lies in. A
    // box 80 x 380 near the left of a 600-pixel form gives Left.
    QRect bar;
    for (const LayoutControl& c : form.buttons) {
        auto* b = new QPushButton(Q(c.caption), m_client);
        b->setObjectName(Q(c.name));
        b->setAccessibleName(PlainCaption(c.caption));
        b->setAutoDefault(false);
        const QRect place(PixelsX(c.left), PixelsY(c.top), PixelsX(c.width), PixelsY(c.height));
        b->setGeometry(place);
        b->setVisible(c.visible);
        if (c.visible)
            bar = bar.united(place);
        const auto it = commands.find(UpperCase(c.name));
        if (it != commands.end())
            connect(b, &QPushButton::clicked, this, it->second);
        m_buttons[UpperCase(c.name)] = b;
        // PlaceBar works from this compiled place and not from the button's current geometry, so
        // repeated resizing does not add up shifts.
        m_buttonPlaces[UpperCase(c.name)] = place;
    }
    // The edge the bar stands at, as the form places it.
    if (bar.isNull())
        m_barSide = BarSide::None;
    else if (bar.width() >= bar.height())
        m_barSide = bar.center().y() < m_formSize.height() / 2 ? BarSide::Top : BarSide::Bottom;
    else
        m_barSide = bar.center().x() < m_formSize.width() / 2 ? BarSide::Left : BarSide::Right;
}

void CatPX::DropBrowseButtons()
{
    // Browse buttons in a title without a browse sequence could never work:
    // they go, and the buttons after them close the gap, as the wizard
    // closes it for a feature turned off.
    if (m_title->HasBrowseSequences())
        return;
    const bool vertical = m_barSide == BarSide::Left || m_barSide == BarSide::Right;
    for (const char* name : {"BTNPREV", "BTNNEXT"}) {
        const auto it = m_buttons.find(name);
        // A button the form already hides is left out, as it takes no visible place in the bar and
        // leaves no gap to close.
        if (it == m_buttons.end() || it->second->isHidden())
            continue;
        it->second->hide();
        const QRect gone = m_buttonPlaces[name];
        // Only the recorded places move here; PlaceBar brings the buttons to them later. With a
        // vertical bar at 0, 400, 800 and 1200 twips, dropping the second moves the others to 400
        // and 800, and dropping the next then moves the last to 400. The second round therefore
        // has to use the places as already shifted.
        for (auto& [other, place] : m_buttonPlaces) {
            if (vertical && place.top() > gone.top())
                place.translate(0, -PixelsY(kBarPitchTwips));
            else if (!vertical && place.left() > gone.left())
                place.translate(-(gone.width() + PixelsX(kBarGapHorizontalTwips)), 0);
        }
    }
}

void CatPX::BuildKeys()
{
    // The keys readers know from other viewers, and the page's context menu's commands.
    auto add = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys, void (CatPX::*slot)()) {
        // The window is parent and holder of the action, so the keys work without a menu entry for
        // it. The name goes into m_actions in upper case, where the context menu and
        // UpdateCommands look for it.
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        m_actions[UpperCase(name)] = action;
    };
    add("actBack", "&Back", {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Back)},
        &CatPX::GoBack);
    add("actForward", "&Forward", {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)}, &CatPX::GoForward);
    add("actHome", "&Home Page", {QKeySequence(Qt::ALT | Qt::Key_Home)}, &CatPX::GoHome);
    // Ctrl and the equals sign zoom in as well, since on many keyboards plus is the shifted equals
    // key.
    add("actZoomIn", "Zoom &In", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &CatPX::ZoomIn);
    add("actZoomOut", "Zoom &Out", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &CatPX::ZoomOut);
    add("actZoomNormal", "&Normal Size", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &CatPX::ZoomNormal);
}

bool CatPX::Available(const char* action) const
{
    // The name must be given in upper case. A command the layout does not have counts as not
    // available, so callers need no separate test for it.
    const auto it = m_actions.find(action);
    return it != m_actions.end() && it->second->isVisible();
}

void CatPX::AddContextMenu(QWidget* w)
{
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    // The widget is captured because the position comes in its coordinates and has to be mapped
    // from it to the screen.
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) { ShowContextMenu(w, at); });
}

void CatPX::ShowContextMenu(QWidget* from, const QPoint& at)
{
    // The menu lives only for this call. It borrows the window's actions without owning them, so
    // they outlast it and keep their enabled state.
    QMenu menu(this);
    menu.setObjectName("mnuPage");
    menu.setAccessibleName("Page commands");
    const std::vector<std::vector<const char*>> groups = {
        {"ACTBACK", "ACTFORWARD", "ACTHOME"},
        {"MNUTEXTSEARCH", "MNUSHOWNEXT", "MNUSHOWPREV", "MNUCLEAR", "MNUINDEX"},
        {"MNUCOPY", "MNUSELECTALL"},
        {"MNUPRINTCURRENT", "MNUPRINTSETUP"},
        {"ACTZOOMIN", "ACTZOOMOUT", "ACTZOOMNORMAL"},
        {"MNUORDERFORM"},
        {"MNUHELPTOPICS", "MNUABOUT", "MNUEXIT"}};
    for (const auto& group : groups) {
        bool any = false;
        for (const char* name : group) {
            // The matches' commands come when there are matches; Back and Forward show greyed as in any viewer.
            const bool greyedShown = std::string(name) == "ACTBACK" || std::string(name) == "ACTFORWARD";
            // Available is asked first, so at() finds an entry for each name that gets past it.
            if (!Available(name) || (!m_actions.at(name)->isEnabled() && !greyedShown))
                continue;
            // The separator waits for the first command its group really shows, so an empty group
            // leaves no double line and the menu does not begin with one.
            if (!any && !menu.isEmpty())
                menu.addSeparator();
            any = true;
            menu.addAction(m_actions.at(name));
        }
    }
    menu.exec(from->mapToGlobal(at));
}

void CatPX::PlaceBar()
{
    // The bar keeps to its edge: a bottom bar moves down, a right bar right, with the window.
    const int dx = m_barSide == BarSide::Right ? m_client->width() - m_formSize.width() : 0;
    const int dy = m_barSide == BarSide::Bottom ? m_client->height() - m_formSize.height() : 0;
    for (const auto& [name, b] : m_buttons)
        b->setGeometry(m_buttonPlaces[name].translated(dx, dy));
}

void CatPX::PlacePageArea()
{
    // The page takes the client area less the edge of the visible bar buttons.
    QRect page(PixelsX(kEdgeTwips), PixelsY(kEdgeTwips), m_client->width() - 2 * PixelsX(kEdgeTwips),
               m_client->height() - 2 * PixelsY(kEdgeTwips));
    QRect bar;
    for (const auto& [name, b] : m_buttons)
        if (!b->isHidden())
            bar = bar.united(b->geometry());
    if (!bar.isNull()) {
        // The 1 in each case is there because QRect's right and bottom are the last pixels inside.
        // A top bar whose bottom is 39 with a gap of 4 puts the page's top at 44, leaving pixels
        // 40 to 43 free.
        const int gapX = PixelsX(kBarGapTwips), gapY = PixelsY(kBarGapTwips);
        switch (m_barSide) {
        case BarSide::Top: page.setTop(bar.bottom() + 1 + gapY); break;
        case BarSide::Bottom: page.setBottom(bar.top() - 1 - gapY); break;
        case BarSide::Left: page.setLeft(bar.right() + 1 + gapX); break;
        case BarSide::Right: page.setRight(bar.left() - 1 - gapX); break;
        case BarSide::None: break;
        }
    }
    m_pageArea->setGeometry(page);
}

bool CatPX::eventFilter(QObject* watched, QEvent* event)
{
    // Last link of the chain: a resized client area places the bar and the page area, and the page
    // area's own resize then arrives here and lays out the panes.
    if (watched == m_pageArea && event->type() == QEvent::Resize)
        PlacePanes();
    if (watched == m_client && event->type() == QEvent::Resize && m_pageArea) {
        // The bar goes first, because PlacePageArea takes the room that the buttons' current
        // geometry leaves.
        PlaceBar();
        PlacePageArea();
    }
    // Remembers the text pane used last, so that Copy and Select All still know it after a button
    // has taken the focus.
    if (event->type() == QEvent::FocusIn)
        if (auto* b = qobject_cast<QTextBrowser*>(watched))
            m_lastTextPane = b;
    // Ctrl and the wheel zoom the page's text, wherever the pointer is on the page.
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta > 0)
                ZoomIn();
            else if (delta < 0)
                ZoomOut();
            // The event ends here, so the text does not scroll while it is zoomed.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CatPX::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlacePanes();
}

void CatPX::closeEvent(QCloseEvent* event)
{
    // Saved while the window still has the geometry the reader left it with.
    SavePlace();
    QMainWindow::closeEvent(event);
}

namespace {

// The key under which a title's window is remembered: its base path, upper case.
QString PlaceKey(const std::string& titleBase)
{
    // Upper case makes one entry of a path however it was typed. The encoding is needed because
    // slashes and backslashes in a settings key would be taken for group separators.
    return "Titles/" + QString::fromLatin1(QUrl::toPercentEncoding(Q(UpperCase(titleBase))));
}

}  // namespace

void CatPX::SavePlace() const
{
    if (m_services.placesFile.empty())
        return;
    QSettings places(Q(m_services.placesFile), QSettings::IniFormat);
    places.beginGroup(PlaceKey(m_titleBase));
    places.setValue("window", saveGeometry());
    places.setValue("zoom", ZoomPercent());
    places.endGroup();
}

void CatPX::RestorePlace()
{
    if (m_services.placesFile.empty() || !QFileInfo::exists(Q(m_services.placesFile)))
        return;
    QSettings places(Q(m_services.placesFile), QSettings::IniFormat);
    places.beginGroup(PlaceKey(m_titleBase));
    const QByteArray window = places.value("window").toByteArray();
    if (!window.isEmpty())
        restoreGeometry(window);
    // The size is stored in per cent, not as a step, so it keeps its meaning if the table changes.
    // A stored 150 is found at index 8 and sets step 3; a value not in the table leaves the zoom
    // as it is.
    const int zoom = places.value("zoom", 100).toInt();
    for (int step = 0; step < kZoomSteps; ++step)
        if (kZoom[step] == zoom)
            SetZoom(step - kZoomNormal);
    places.endGroup();
}

int CatPX::ZoomPercent() const { return kZoom[kZoomNormal + m_zoomStep]; }

void CatPX::SetZoom(int step)
{
    // Held to the ends of the table, as ZoomPercent uses the step as an index without a test of
    // its own. Zooming in at 300 per cent ends at the return below.
    step = std::clamp(step, -kZoomNormal, kZoomSteps - 1 - kZoomNormal);
    if (step == m_zoomStep)
        return;
    m_zoomStep = step;
    // The texts are zoomed before the panes are placed, because the height of a heading depends on
    // its text size.
    for (const auto& p : m_panes)
        for (QTextBrowser* b : {p->nsr, p->sr})
            if (b)
                ApplyZoom(b);
    PlacePanes();
    statusBar()->showMessage(QString("Text size %1%").arg(ZoomPercent()), 3000);
}

// Hands over the whole factor, such as 1.5 at 150 per cent, not the change from the step before.
void CatPX::ApplyZoom(QTextBrowser* b) const { ZoomTopicDocument(*b->document(), ZoomPercent() / 100.0); }

void CatPX::ZoomIn() { SetZoom(m_zoomStep + 1); }
void CatPX::ZoomOut() { SetZoom(m_zoomStep - 1); }
void CatPX::ZoomNormal() { SetZoom(0); }

void CatPX::PlacePanes()
{
    // Computed afresh from the kept plan for the present size. Panes are matched by number and not
    // by position, since a composed pane with no topic has no entry in m_panes.
    const std::vector<ComposedPane> composed = ComposePage(m_plan, m_pageArea->size());
    for (const auto& p : m_panes) {
        for (const ComposedPane& c : composed)
            if (c.number == p->number)
                p->frame->setGeometry(c.place);
        if (p->nsr) {
            // Comes after the frame has its new geometry, because the heading's height is worked
            // out from the frame's size. The text below it takes what remains, and a height of 0
            // takes the heading away altogether.
            const int h = NonScrollingHeight(*p->nsr->document(), p->frame->size(), p->nsr->frameWidth());
            if (h == 0) {
                p->nsr->hide();
            } else {
                p->nsr->setFixedHeight(h);
                p->nsr->show();
            }
        }
    }
}

void CatPX::ClearPanes()
{
    // This must not go on pointing to a browser that the loop below deletes.
    m_lastTextPane = nullptr;
    // Deleting the frame takes the browsers or hot spots inside it along; the records go only
    // afterwards.
    for (auto& p : m_panes)
        delete p->frame;
    m_panes.clear();
}

void CatPX::AddTopicPane(int number, const ComposedPane& composed, const TitleTopic& topic)
{
    auto pane = std::make_unique<Pane>();
    pane->number = number;
    pane->topic = topic.context;
    const QColor nsrColor = composed.nsrColor;
    const QColor srColor = composed.srColor;
    auto* frame = new QWidget(m_pageArea);
    frame->setObjectName(QString("pane%1").arg(number));
    frame->setAccessibleName(QString("Pane %1: %2").arg(number).arg(Q(topic.title.empty() ? topic.context : topic.title)));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pane->nsr = MakeBrowser(frame, QString("pane%1Nsr").arg(number), nsrColor);
    pane->nsr->setAccessibleName(QString("Pane %1 heading").arg(number));
    // The heading never scrolls: PlacePanes gives it the height its text needs.
    pane->nsr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->nsr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->sr = MakeBrowser(frame, QString("pane%1Text").arg(number), srColor);
    pane->sr->setAccessibleName(QString("Pane %1 text").arg(number));
    layout->addWidget(pane->nsr);
    layout->addWidget(pane->sr, 1);
    pane->jumps = m_title->JumpsOf(topic.id);
    int seq = 0;
    const std::size_t size = topic.nsrRtf.size() + topic.srRtf.size();
    // textTooLarge is tested apart from the size, and its message names the limit and not a size.
    // A known size is rounded up to whole MB, so 1,048,577 bytes reads as 2 MB.
    if (topic.textTooLarge || size > kMaxShownTopicBytes) {
        // Laid out, a text of that size takes gigabytes: say so instead.
        const std::string why = "This page is too large to show: its text is "
            + (topic.textTooLarge ? "more than " + std::to_string(kMaxTitleValueBytes >> 20)
                                  : std::to_string((size + (1 << 20) - 1) >> 20))
            + " MB, and this player shows pages of up to " + std::to_string(kMaxShownTopicBytes >> 20) + " MB.";
        pane->sr->setPlainText(Q(why));
        Report(why);
    } else {
        LoadTopicDocument(topic.nsrRtf, pane->jumps, seq, *pane->nsr->document());
        LoadTopicDocument(topic.srRtf, pane->jumps, seq, *pane->sr->document());
    }
    // Loading pushed the panes' own cursors to the end of the text: back to the top.
    pane->nsr->moveCursor(QTextCursor::Start);
    pane->sr->moveCursor(QTextCursor::Start);
    // Stays good after the unique_ptr is moved into m_panes, since the move does not shift the
    // Pane itself. It holds until ClearPanes, which removes the browsers that use it too.
    Pane* raw = pane.get();
    auto follow = [this, raw](const QUrl& url) {
        const QString href = url.toString();
        bool ok = false;
        // A link such as "jump:12" gives 12, the key into the pane's jumps. Links of another form,
        // without a number or with an unknown number are ignored.
        const int n = href.startsWith("jump:") ? href.mid(5).toInt(&ok) : -1;
        const auto it = raw->jumps.find(n);
        if (!ok || it == raw->jumps.end())
            return;
        // Copied, because by the time the queued call runs the pane and its map may have been
        // deleted.
        const std::string target = it->second;
        // The page (and this pane) may be gone once the jump is made.
        QMetaObject::invokeMethod(this, [this, target] { Jump(target); }, Qt::QueuedConnection);
    };
    QTextBrowser* nsr = pane->nsr;
    QTextBrowser* sr = pane->sr;
    connect(nsr, &QTextBrowser::anchorClicked, this, follow);
    connect(sr, &QTextBrowser::anchorClicked, this, follow);
    for (QTextBrowser* b : {nsr, sr}) {
        // Both need the filter: the focus arrives at the browser, but wheel events go to its
        // viewport.
        b->installEventFilter(this);
        b->viewport()->installEventFilter(this);
        AddContextMenu(b);
        // At the normal size the document stays as loaded; otherwise a new page has to take over
        // the zoom already chosen.
        if (m_zoomStep != 0)
            ApplyZoom(b);
    }
    AddContextMenu(frame);
    pane->frame = frame;
    // Needed because a child added to a parent that is already visible stays hidden until it is
    // shown.
    frame->show();
    m_panes.push_back(std::move(pane));
}

void CatPX::AddPicturePane(int number, const ComposedPane& composed, const TitleTopic& topic)
{
    auto pane = std::make_unique<Pane>();
    pane->number = number;
    pane->topic = topic.context;
    const std::string name = EmbeddedPictureName(topic.embeddedWindow);
    QImage image;
    std::vector<HotSpot> spots;
    if (name.empty()) {
        Report("No picture is named for pane " + std::to_string(number) + ": " + topic.embeddedWindow);
    } else if (const std::optional<std::string> bytes = m_title->Baggage(name)) {
        // One larger than a player shows is not decoded: it could take all the memory there is.
        const PictureCheck check = CheckPicture(*bytes);
        // Only these two faults keep the picture from being decoded. With another fault the
        // decoder is still tried, and the message below follows if it gives no image.
        const bool tooLarge = check.fault == PictureFault::TooManyBytes || check.fault == PictureFault::TooManyPixels;
        if (tooLarge)
            Report("The picture " + name + " " + PictureFaultText(check, bytes->size()));
        else
            image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
        if (!tooLarge && image.isNull())
            Report("The picture " + name + " cannot be shown");
        else if (!tooLarge)
            spots = ReadHotSpots(*bytes);
    } else {
        Report("The picture " + name + " is not in this title");
    }
    // The pane is made even when there is no picture: the image is then null, and the place is
    // filled with the pane's colour while the status bar gives the reason.
    auto* picture = new PicturePane(image, composed.srColor, m_pageArea);
    picture->setObjectName(QString("pane%1").arg(number));
    picture->setAccessibleName(QString("Picture %1").arg(Q(name)));
    picture->setProperty("pictureName", Q(name));
    // So that Ctrl and the wheel zoom over a picture as well, though this changes only the text
    // panes.
    picture->installEventFilter(this);
    AddContextMenu(picture);
    // Its hot spots, each named by the page it opens; one whose topic the
    // title lacks is no hot spot.
    int spotNumber = 0;
    for (const HotSpot& spot : spots) {
        const std::optional<TitleTopic> target = m_title->TopicByContext(spot.target);
        if (!target)
            continue;
        auto* button = new HotSpotButton(spot, picture);
        button->setObjectName(QString("pane%1Spot%2").arg(number).arg(++spotNumber));
        const QString page = Q(m_title->PageName(*target));
        button->setAccessibleName(page);
        button->setToolTip(page);
        button->setProperty("target", Q(spot.target));
        // Each handler keeps its own copy of the target. The jump is queued because it deletes
        // this very button, which must not happen while its click is still being handled.
        const std::string context = spot.target;
        connect(button, &QAbstractButton::clicked, this,
                [this, context] { QMetaObject::invokeMethod(this, [this, context] { Jump(context); }, Qt::QueuedConnection); });
        picture->addHotSpot(button);
    }
    pane->frame = picture;
    pane->picture = picture;
    picture->show();
    m_panes.push_back(std::move(pane));
}

bool CatPX::Jump(const std::string& context)
{
    std::optional<TitleTopic> topic = m_title->TopicByContext(context);
    if (!topic) {
        // LastError tells a topic that could not be read from one the title simply does not have,
        // so that the reader gets the right reason.
        if (!m_title->LastError().empty())
            Report("This title is damaged: the topic \"" + context + "\" cannot be read (" + m_title->LastError() + ")");
        else
            Report("This title has no topic \"" + context + "\"");
        return false;
    }
    // A topic shown in a secondary pane belongs to its page.
    const PagePlan plan = PlanPage(topic->entryMacros);
    if (!plan.ownerPage.empty() && !EqualsNoCase(plan.ownerPage, topic->context))
        if (std::optional<TitleTopic> page = m_title->TopicByContext(plan.ownerPage))
            topic = std::move(page);
    return ShowPage(*topic, true);
}

void CatPX::ReplaceTitle(std::unique_ptr<TitleData> title)
{
    // The matches of a Find name topics of the title before.
    ClearMatches();
    m_title = std::move(title);
    m_printer.setDocName(Q(m_title->Name()));
}

bool CatPX::ShowPage(const TitleTopic& pageTopic, bool remember)
{
    // Jump passes true; GoBack and GoForward pass false because they keep the two lists
    // themselves. Showing the same page again adds no entry and leaves the forward list alone.
    if (remember && !m_page.empty() && !EqualsNoCase(m_page, pageTopic.context)) {
        m_back.push_back(m_page);
        m_forward.clear();
    }
    // Report adds to the message that stands, so it is emptied first and then gathers only the
    // problems of this page.
    statusBar()->clearMessage();
    // The focus leaves the panes before they go, so that Qt does not hand it
    // on to a text pane as by Tab (which would scroll that pane to its first link).
    QWidget* focused = QApplication::focusWidget();
    const bool focusInPage = focused && m_pageArea->isAncestorOf(focused);
    if (focusInPage)
        m_client->setFocus(Qt::OtherFocusReason);
    ClearPanes();
    // Kept in a member because PlacePanes composes the page again from it at each resize.
    m_plan = PlanPage(pageTopic.entryMacros);
    const PagePlan& plan = m_plan;
    for (const std::string& problem : plan.problems)
        Report(problem);
    for (const ComposedPane& composed : ComposePage(plan, m_pageArea->size())) {
        const int number = composed.number;
        std::optional<TitleTopic> shown;
        // The master pane shows the page handed in, without a second lookup. A pane with no topic
        // is skipped quietly, one whose topic is missing with a report.
        if (composed.master)
            shown = pageTopic;
        else if (!composed.topic.empty()) {
            shown = m_title->TopicByContext(composed.topic);
            if (!shown)
                Report("Pane " + std::to_string(number) + ": this title has no topic \"" + composed.topic + "\"");
        }
        if (!shown)
            continue;
        if (shown->isPlaceholder)
            AddPicturePane(number, composed, *shown);
        else
            AddTopicPane(number, composed, *shown);
    }
    m_page = pageTopic.context;
    m_pageTopicId = pageTopic.id;
    m_pageTitle = m_title->PageName(pageTopic);
    // Only a repeat directly after itself is left out: A, B, A stays three entries.
    if (m_history.empty() || !EqualsNoCase(m_history.back(), m_page))
        m_history.push_back(m_page);
    if (m_history.size() > kMaxHistory)
        m_history.erase(m_history.begin());
    // The new frames have no geometry of their own yet, so they are placed before matches are
    // looked for.
    PlacePanes();
    // The highlights go with a new page, unless it was opened by Find or a
    // match, or Find was asked to keep them.
    HighlightMatches(m_highlightNext || m_keepHighlights);
    // Holds for one page only; Find and the match commands set it again before each jump.
    m_highlightNext = false;
    UpdateCommands();
    // The keyboard returns to the master pane only if it was in the page before, so a focused
    // button keeps its focus.
    for (const auto& p : m_panes)
        if (p->number == plan.masterPane && p->sr && focusInPage)
            p->sr->setFocus(Qt::OtherFocusReason);
    return true;
}

void CatPX::Report(const std::string& text)
{
    // Several reports of one page are joined with "; ", so a later one does not hide an earlier
    // one.
    const QString current = statusBar()->currentMessage();
    statusBar()->showMessage(current.isEmpty() ? Q(text) : current + "; " + Q(text));
}

void CatPX::UpdateCommands()
{
    // A name that the layout lacks is passed over, so the calls below need not know which buttons
    // and menus the form has.
    auto enable = [this](const char* name, bool on) {
        if (const auto it = m_buttons.find(name); it != m_buttons.end())
            it->second->setEnabled(on);
    };
    auto enableAction = [this](const char* name, bool on) {
        if (const auto it = m_actions.find(name); it != m_actions.end())
            it->second->setEnabled(on);
    };
    enable("BTNBACK", !m_back.empty());
    enableAction("ACTBACK", !m_back.empty());
    enableAction("ACTFORWARD", !m_forward.empty());
    enable("BTNHISTORY", !m_history.empty());
    // The topic id is tested first, since 0 means that no page is shown yet.
    enable("BTNPREV", m_pageTopicId && m_title->BrowseNeighbour(m_pageTopicId, -1).has_value());
    enable("BTNNEXT", m_pageTopicId && m_title->BrowseNeighbour(m_pageTopicId, +1).has_value());
    enable("BTNORDER", IsProductPage());
    if (const auto it = m_buttons.find("BTNORDER"); it != m_buttons.end())
        it->second->setToolTip(IsProductPage() ? QString("Add %1 to your order").arg(Q(m_pageTitle))
                                               : QString("Choose Order on the page of a product"));
    const bool matches = !m_matches.empty();
    enableAction("MNUSHOW", matches);
    const bool marks = !m_marks.empty();
    // There is a next match when the page has a further mark or the results have a further page.
    // On the last of 3 marks (2 + 1 = 3) of the only result (0 + 1 = 1) both tests fail, and the
    // command is greyed.
    enableAction("MNUSHOWNEXT", matches && ((marks && m_markAt + 1 < static_cast<int>(m_marks.size()))
                                            || m_matchAt + 1 < static_cast<int>(m_matches.size())));
    enableAction("MNUSHOWPREV", matches && ((marks && m_markAt > 0) || m_matchAt > 0));
    // Words alone are enough, as they can still be highlighted on the page.
    enableAction("MNUCLEAR", matches || !m_matchWords.empty());
}

void CatPX::GoHome()
{
    // Jump has already reported the missing topic; this adds that it is the one the title opens
    // with.
    if (!Jump(m_title->Contents()))
        Report("This title's contents topic \"" + m_title->Contents() + "\" is missing");
}

void CatPX::GoBack()
{
    if (m_back.empty())
        return;
    const std::string page = m_back.back();
    // Taken off before the lookup, so a page the title no longer has is dropped and the present
    // page stays. Otherwise the present page moves to the forward list: with A and B behind C,
    // going back shows B and leaves A behind it and C ahead.
    m_back.pop_back();
    if (std::optional<TitleTopic> topic = m_title->TopicByContext(page)) {
        if (!m_page.empty())
            m_forward.push_back(m_page);
        ShowPage(*topic, false);
    }
}

void CatPX::GoForward()
{
    if (m_forward.empty())
        return;
    const std::string page = m_forward.back();
    m_forward.pop_back();
    if (std::optional<TitleTopic> topic = m_title->TopicByContext(page)) {
        // The mirror of GoBack: the present page goes back on the other list, and false keeps
        // ShowPage from adding it again or clearing the forward list.
        if (!m_page.empty())
            m_back.push_back(m_page);
        ShowPage(*topic, false);
    }
}

void CatPX::ShowHistory()
{
    std::vector<TopicRef> pages;
    // Read from the end, so the latest page comes first. Pages that cannot be found in the title
    // are left out of the list.
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it)
        if (std::optional<TitleTopic> t = m_title->TopicByContext(*it))
            pages.push_back({t->id, t->context, m_title->PageName(*t)});
    frmHistory dialog(pages, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().empty())
        Jump(dialog.Chosen());
}

void CatPX::BrowsePrevious()
{
    // At the start of a browse sequence there is no neighbour and nothing happens. The step is an
    // ordinary jump, so Back returns from it.
    if (std::optional<TopicRef> t = m_title->BrowseNeighbour(m_pageTopicId, -1))
        Jump(t->context);
}

void CatPX::BrowseNext()
{
    if (std::optional<TopicRef> t = m_title->BrowseNeighbour(m_pageTopicId, +1))
        Jump(t->context);
}

void CatPX::FindText()
{
    frmFind dialog(
        *m_title,
        [](const SearchHit& hit) {
            // A hit in a topic that belongs to another page is listed as that page, so several
            // hits in one page's panes share one entry.
            const std::string owner = PlanPage(hit.entryMacros).ownerPage;
            return owner.empty() ? hit.topic.context : owner;
        },
        m_findText, m_keepHighlights, this);
    const int accepted = dialog.exec();
    // The words and the choice to keep the highlights stay for the next Find.
    m_findText = dialog.SearchText();
    m_keepHighlights = dialog.KeepHighlights();
    if (accepted != QDialog::Accepted || dialog.Chosen() < 0)
        return;
    // Copied here because the dialog and its results go at the end of this function.
    m_matches = dialog.Results();
    m_matchWords = TitleData::SearchWords(dialog.SearchText());
    m_matchAt = dialog.Chosen();
    // Set before the jump, because ShowPage reads it while the new page is built.
    m_highlightNext = true;
    // ShowMark(0) does nothing when the page has no mark, as when the match is only in a topic
    // that none of its panes shows.
    if (Jump(m_matches[static_cast<std::size_t>(m_matchAt)].context))
        ShowMark(0);
}

bool CatPX::GoToMatch(int step)
{
    if (m_matches.empty())
        return false;
    const int n = static_cast<int>(m_matches.size());
    const int next = m_matchAt + step;
    // The matches do not wrap round: past either end the place is kept and a message says so.
    if (next < 0 || next >= n) {
        Report(step > 0 ? "This is the last match" : "This is the first match");
        return false;
    }
    // Moved before the jump, because ShowPage calls UpdateCommands, which judges from it whether
    // there is a next or previous match.
    m_matchAt = next;
    m_highlightNext = true;
    return Jump(m_matches[static_cast<std::size_t>(m_matchAt)].context);
}

// The matches of the page first, then the next page's.
void CatPX::NextMatch()
{
    // On the second of two marks, the next step opens the following result and goes to its first
    // mark.
    if (!m_marks.empty() && m_markAt + 1 < static_cast<int>(m_marks.size()))
        ShowMark(m_markAt + 1);
    else if (GoToMatch(+1))
        ShowMark(0);
}

void CatPX::PreviousMatch()
{
    if (!m_marks.empty() && m_markAt > 0)
        ShowMark(m_markAt - 1);
    else if (GoToMatch(-1))
        ShowMark(static_cast<int>(m_marks.size()) - 1);
}

void CatPX::ShowMark(int index)
{
    if (index < 0 || index >= static_cast<int>(m_marks.size()))
        return;
    m_markAt = index;
    const auto& [browser, cursor] = m_marks[static_cast<std::size_t>(index)];
    // The match becomes the browser's selection, so Copy then takes that word.
    browser->setTextCursor(cursor);
    browser->ensureCursorVisible();
    UpdateCommands();
}

void CatPX::ClearMatches()
{
    m_matches.clear();
    m_matchWords.clear();
    m_matchAt = -1;
    // Takes the highlights off the panes and empties m_marks. m_findText is left, so the next Find
    // still offers the words.
    HighlightMatches(false);
    UpdateCommands();
}

// Marks each word of the text that begins with a word looked for, as the
// full-text index found them ("kett" marks "kettle").
void CatPX::HighlightMatches(bool show)
{
    m_marks.clear();
    m_markAt = -1;
    QStringList starts;
    // Escaped, so that a sign in a word is looked for as itself and not read as part of the
    // pattern.
    for (const std::string& word : m_matchWords)
        starts << QRegularExpression::escape(Q(word));
    // The words "kett" and "tea" give \b(?:kett|tea)\w*, which marks "Kettles" and "teapot" but
    // not "steam". Without words the pattern is one that matches nothing. The Unicode option lets
    // \b and \w treat accented letters as letters.
    const QRegularExpression pattern(starts.isEmpty() ? QString("(?!)") : "\\b(?:" + starts.join('|') + ")\\w*",
                                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const auto& p : m_panes) {
        for (QTextBrowser* b : {p->nsr, p->sr}) {
            if (!b)
                continue;
            QList<QTextEdit::ExtraSelection> marks;
            if (show && !m_matchWords.empty()) {
                QTextCursor at(b->document());
                while (true) {
                    at = b->document()->find(pattern, at);
                    // Each search goes on behind the selection of the last. A match without any
                    // characters would not move forward, so it ends the loop too.
                    if (at.isNull() || !at.hasSelection())
                        break;
                    QTextEdit::ExtraSelection mark;
                    mark.cursor = at;
                    mark.format.setBackground(QColor(255, 255, 0));
                    mark.format.setForeground(Qt::black);
                    marks << mark;
                    // Collected pane by pane, heading before text and each from top to bottom;
                    // NextMatch and PreviousMatch step in this order.
                    m_marks.emplace_back(b, at);
                }
            }
            // Set even when the list is empty, since that is what removes earlier highlights.
            b->setExtraSelections(marks);
        }
    }
}

void CatPX::KeywordIndex()
{
    frmIndex dialog(*m_title, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().empty())
        Jump(dialog.Chosen());
}

QTextBrowser* CatPX::FocusedTextPane() const
{
    // The pane with the focus comes first, then the one that had it last, then the first pane with
    // text. A page of pictures alone gives null, which callers must expect. A focused browser that
    // is not one of this page's panes does not count.
    if (auto* focused = qobject_cast<QTextBrowser*>(QApplication::focusWidget()))
        for (const auto& p : m_panes)
            if (focused == p->nsr || focused == p->sr)
                return focused;
    if (m_lastTextPane)
        return m_lastTextPane;
    for (const auto& p : m_panes)
        if (p->sr)
            return p->sr;
    return nullptr;
}

void CatPX::CopyText()
{
    QTextBrowser* pane = FocusedTextPane();
    if (!pane)
        return;
    if (pane->textCursor().hasSelection())
        pane->copy();
    else
        QApplication::clipboard()->setText(pane->toPlainText());
}

void CatPX::SelectAllText()
{
    if (QTextBrowser* pane = FocusedTextPane()) {
        // With the focus here, a Copy that follows finds this same pane.
        pane->setFocus();
        pane->selectAll();
    }
}

void CatPX::PrintPage()
{
    // No printing service and a cancelled dialog both end here, before anything is put together.
    if (!m_services.printDialog || !m_services.printDialog(m_printer, this, false))
        return;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    bool first = true;
    // Planned again from the page's topic. If that topic cannot be read, an empty one is planned
    // instead, and the panes are still printed.
    const int master = PlanPage(m_title->TopicByContext(m_page).value_or(TitleTopic{}).entryMacros).masterPane;
    std::vector<const Pane*> order;
    for (const auto& p : m_panes)
        order.push_back(p.get());
    // Brings the master pane to the front; the stable sort leaves the others in the order they
    // have on the page.
    std::stable_sort(order.begin(), order.end(), [master](const Pane* a, const Pane* b) {
        return (a->number == master) > (b->number == master);
    });
    for (const Pane* p : order) {
        for (QTextBrowser* b : {p->nsr, p->sr}) {
            if (!b || b->document()->isEmpty())
                continue;
            // A new document already has one empty block, so a break is put only between parts and
            // the print does not begin with a blank line.
            if (!first)
                cursor.insertBlock();
            first = false;
            QTextCursor all(b->document());
            all.select(QTextCursor::Document);
            cursor.insertFragment(all.selection());
        }
        if (p->picture && !p->picture->image().isNull()) {
            if (!first)
                cursor.insertBlock();
            first = false;
            const QString name = "picture" + QString::number(p->number);
            // The image format below refers to the picture by this name, so the two must agree;
            // the pane's number keeps the names of several pictures apart.
            doc.addResource(QTextDocument::ImageResource, QUrl(name), p->picture->image());
            QTextImageFormat image;
            image.setName(name);
            // Fitted into 400 x 400 with its proportions kept: 800 x 600 becomes 400 x 300, and a
            // small 100 x 50 is enlarged to 400 x 200.
            const QSize size = p->picture->image().size().scaled(QSize(400, 400), Qt::KeepAspectRatio);
            image.setWidth(size.width());
            image.setHeight(size.height());
            cursor.insertImage(image);
        }
    }
    m_printer.setDocName(Q(m_pageTitle));
    doc.print(&m_printer);
    Report("Printed: " + m_pageTitle);
}

void CatPX::PrintSetup()
{
    if (m_services.printDialog)
        m_services.printDialog(m_printer, this, true);
}

// Every page but the contents page counts as a product.
bool CatPX::IsProductPage() const { return !m_page.empty() && !EqualsNoCase(m_page, m_title->Contents()); }

void CatPX::AddToOrder()
{
    if (!IsProductPage()) {
        Report("Choose Order on the page of a product");
        return;
    }
    // A page already in the order gets one more in quantity, not a second line. Items are told
    // apart by the page's context string, so two pages of the same title stay separate.
    for (OrderItem& item : m_order)
        if (EqualsNoCase(item.context, m_page)) {
            ++item.quantity;
            Report("Added to your order again: " + m_pageTitle);
            return;
        }
    m_order.push_back({m_page, m_pageTitle, 1});
    Report("Added to your order: " + m_pageTitle);
}

void CatPX::ShowOrderForm()
{
    frmOrder form(m_layout, m_order, Available("MNUPRINTCURRENT"), m_services, m_printer, this);
    form.exec();
}

void CatPX::HelpTopics()
{
    std::string file = m_layout.helpFile;
    if (file.empty() && m_form)
        file = m_form->helpFile;
    const std::string caption = PlainCaption("Help Topics").toStdString();
    if (file.empty()) {
        MsgBox("This title has no help file.", caption, MsgButtons::OK, MsgIcon::Information);
        return;
    }
    const std::string dir = DirectoryPart(m_titleBase);
    // Only the file's name is taken from the layout, and it is looked for beside the title:
    // "C:\Docs\Shop.hlp" with a title in "D:\Cat" gives "D:\Cat\Shop.hlp".
    const std::string windowsPath = (dir.empty() ? std::string() : dir + "\\") + FileNamePart(file);
    std::string host;
    try {
        // A path that cannot be translated throws; host then stays empty and the reader is told
        // that the file cannot be found.
        host = HostFromWindows(windowsPath);
    } catch (const std::exception&) {
    }
    if (host.empty() || !QFileInfo(Q(host)).isFile()) {
        MsgBox("The help file " + windowsPath + " cannot be found.", caption, MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    const std::string cannot = "No program on this computer opens the help file " + windowsPath + ".";
    // The failure may be reported seconds later, when the window could already be closed; the
    // guarded pointer is then null and no message appears.
    QPointer<CatPX> self(this);
    auto failed = [self, cannot, caption] {
        if (self)
            MsgBox(cannot, caption, MsgButtons::OK, MsgIcon::Exclamation);
    };
    // Covers a missing service and a start that failed at once; a program that starts and then
    // fails is reported through the callback.
    if (!m_services.openDocument || !m_services.openDocument(host, failed))
        MsgBox(cannot, caption, MsgButtons::OK, MsgIcon::Exclamation);
}

void CatPX::About()
{
    std::string text = m_title->Name().empty() ? std::string("This catalog") : m_title->Name();
    text += "\n\n" + (m_layout.title.empty() ? std::string("Title player") : m_layout.title) +
            ", for compiled titles of format 1.";
    MsgBox(text, "About This Catalog", MsgButtons::OK, MsgIcon::Information);
}
