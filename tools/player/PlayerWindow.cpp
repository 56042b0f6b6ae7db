#include "PlayerWindow.h"

#include "PlayerDialogs.h"
#include "TopicView.h"

#include "platform/PathHelpers.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "rtf/RtfTextDocument.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

constexpr int kEdgeTwips = 30;  // the page area's margin at the window's edges
constexpr int kBarGapTwips = 60;  // between the button bar and the page area
constexpr std::size_t kMaxHistory = 50;

QColor ColorOf(std::optional<std::uint32_t> bgr, const QColor& fallback)
{
    if (!bgr)
        return fallback;
    return QColor(static_cast<int>(*bgr & 0xFF), static_cast<int>((*bgr >> 8) & 0xFF), static_cast<int>((*bgr >> 16) & 0xFF));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A picture scaled to fit its pane, keeping its proportions.
class PicturePane : public QWidget {
public:
    PicturePane(QImage image, QColor background, QWidget* parent) : QWidget(parent), m_image(std::move(image)), m_background(background) {}
    const QImage& image() const { return m_image; }
    // Where the picture is drawn inside the pane.
    QRect pictureRect() const
    {
        if (m_image.isNull() || width() <= 0 || height() <= 0)
            return {};
        const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
        return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
        if (!m_image.isNull())
            painter.drawImage(pictureRect(), m_image);
    }

private:
    QImage m_image;
    QColor m_background;
};

QTextBrowser* MakeBrowser(QWidget* parent, const QString& name, const QColor& background)
{
    auto* b = new QTextBrowser(parent);
    b->setObjectName(name);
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

struct CatPX::Pane {
    int number = 0;
    PanePlan plan;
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
    s.printDialog = [](QPrinter& printer, QWidget* parent, bool setupOnly) {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName("dlgPrint");
        if (setupOnly)
            dialog.setWindowTitle("Print Setup");
        return dialog.exec() == QDialog::Accepted;
    };
    s.openDocument = [](const std::string& hostPath) { return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(hostPath))); };
    return s;
}

QString PlainCaption(const std::string& caption)
{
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
    m_form = m_layout.MainForm();
    static const LayoutForm kEmpty{};
    const LayoutForm& form = m_form ? *m_form : kEmpty;
    setObjectName(Q(form.name.empty() ? std::string("CatPX") : form.name));
    setWindowTitle(Q(form.caption));
    setAccessibleName(Q(form.caption));
    // The template's font (Arial, metric-compatible Liberation Sans where Arial is missing).
    QFont font("Arial");
    font.setPointSizeF(8.25);
    setFont(font);

    m_client = new QWidget(this);
    m_client->setObjectName("client");
    m_client->setFixedSize(PixelsX(form.width > 0 ? form.width : 9480), PixelsY(form.height > 0 ? form.height : 6570));
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    m_client->setPalette(pal);
    setCentralWidget(m_client);

    BuildMenus(form.menus, nullptr, menuBar(), true);
    menuBar()->setObjectName("menuBar");
    menuBar()->setAccessibleName("Menu bar");
    bool anyMenu = false;
    for (const LayoutMenu& m : form.menus)
        anyMenu = anyMenu || m.visible;
    menuBar()->setVisible(anyMenu);
    BuildButtons(form);
    // The template gives some buttons the access key of a menu (&Find and
    // &File, Hi&story and &Search, &Home and &Help). Alt and the letter opens
    // the menu, as the menus reach every command; such a button keeps its
    // caption without the mark (Tab and Space still reach it).
    std::set<QChar> menuKeys;
    for (const LayoutMenu& m : form.menus)
        if (m.visible && !AccessKey(m.caption).isNull())
            menuKeys.insert(AccessKey(m.caption));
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
    PlacePageArea();

    statusBar()->setObjectName("statusBar");
    statusBar()->setAccessibleName("Status");
    statusBar()->setSizeGripEnabled(false);
    m_printer.setDocName(Q(m_title->Name()));
    UpdateCommands();
}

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
    if (key == "MNUEXIT") {
        connect(action, &QAction::triggered, this, &QWidget::close);
        return;
    }
    const auto it = commands.find(key);
    if (it != commands.end())
        connect(action, &QAction::triggered, this, it->second);
}

void CatPX::BuildMenus(const std::vector<LayoutMenu>& menus, QMenu* into, QMenuBar* bar, bool parentVisible)
{
    for (const LayoutMenu& m : menus) {
        const bool visible = parentVisible && m.visible;
        QAction* action = nullptr;
        if (m.caption == "-") {
            action = into ? into->addSeparator() : nullptr;
        } else if (!m.items.empty()) {
            QMenu* sub = into ? into->addMenu(Q(m.caption)) : bar->addMenu(Q(m.caption));
            sub->setObjectName(Q(m.name));
            sub->setAccessibleName(PlainCaption(m.caption));
            action = sub->menuAction();
            BuildMenus(m.items, sub, bar, visible);
        } else {
            action = into ? into->addAction(Q(m.caption)) : bar->addAction(Q(m.caption));
            const QString keys = ShortcutText(m.shortcut);
            if (!keys.isEmpty()) {
                action->setShortcut(QKeySequence(keys));
                action->setShortcutContext(Qt::WindowShortcut);
                // The window owns the action too, so its shortcut works wherever the focus is.
                addAction(action);
            }
            Connect(m.name, action);
        }
        if (!action)
            continue;
        action->setObjectName(Q(m.name));
        // mnuHelpTopics stays hidden when the title has no help file.
        const bool noHelp = EqualsNoCase(m.name, "mnuHelpTopics") && m_layout.helpFile.empty() &&
                            (!m_form || m_form->helpFile.empty());
        action->setVisible(visible && !noHelp);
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
    for (const LayoutControl& c : form.buttons) {
        auto* b = new QPushButton(Q(c.caption), m_client);
        b->setObjectName(Q(c.name));
        b->setAccessibleName(PlainCaption(c.caption));
        b->setAutoDefault(false);
        b->setGeometry(PixelsX(c.left), PixelsY(c.top), PixelsX(c.width), PixelsY(c.height));
        b->setVisible(c.visible);
        const auto it = commands.find(UpperCase(c.name));
        if (it != commands.end())
            connect(b, &QPushButton::clicked, this, it->second);
        m_buttons[UpperCase(c.name)] = b;
    }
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
        const int gapX = PixelsX(kBarGapTwips), gapY = PixelsY(kBarGapTwips);
        const QPoint c = bar.center();
        if (bar.width() >= bar.height()) {
            if (c.y() < m_client->height() / 2)
                page.setTop(bar.bottom() + 1 + gapY);
            else
                page.setBottom(bar.top() - 1 - gapY);
        } else {
            if (c.x() < m_client->width() / 2)
                page.setLeft(bar.right() + 1 + gapX);
            else
                page.setRight(bar.left() - 1 - gapX);
        }
    }
    m_pageArea->setGeometry(page);
}

bool CatPX::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageArea && event->type() == QEvent::Resize)
        PlacePanes();
    if (event->type() == QEvent::FocusIn)
        if (auto* b = qobject_cast<QTextBrowser*>(watched))
            m_lastTextPane = b;
    return QMainWindow::eventFilter(watched, event);
}

void CatPX::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlacePanes();
}

void CatPX::PlacePanes()
{
    const QSize area = m_pageArea->size();
    for (const auto& p : m_panes) {
        const PanePlan& plan = p->plan;
        const int l = static_cast<int>(area.width() * plan.left / 100.0 + 0.5);
        const int t = static_cast<int>(area.height() * plan.top / 100.0 + 0.5);
        const int r = static_cast<int>(area.width() * (plan.left + plan.width) / 100.0 + 0.5);
        const int b = static_cast<int>(area.height() * (plan.top + plan.height) / 100.0 + 0.5);
        p->frame->setGeometry(l, t, std::max(0, r - l), std::max(0, b - t));
        if (p->nsr) {
            if (p->nsr->document()->isEmpty()) {
                p->nsr->hide();
            } else {
                p->nsr->document()->setTextWidth(std::max(1, p->frame->width() - 2 * p->nsr->frameWidth()));
                const int h = static_cast<int>(p->nsr->document()->size().height()) + 2 * p->nsr->frameWidth() + 1;
                p->nsr->setFixedHeight(std::min(h, std::max(1, p->frame->height() / 2)));
                p->nsr->show();
            }
        }
    }
}

void CatPX::ClearPanes()
{
    m_lastTextPane = nullptr;
    for (auto& p : m_panes)
        delete p->frame;
    m_panes.clear();
}

void CatPX::AddTopicPane(int number, const PanePlan& plan, const TitleTopic& topic)
{
    auto pane = std::make_unique<Pane>();
    pane->number = number;
    pane->plan = plan;
    pane->topic = topic.context;
    const QColor nsrColor = ColorOf(plan.nsrColor, Qt::white);
    const QColor srColor = ColorOf(plan.srColor, Qt::white);
    auto* frame = new QWidget(m_pageArea);
    frame->setObjectName(QString("pane%1").arg(number));
    frame->setAccessibleName(QString("Pane %1: %2").arg(number).arg(Q(topic.title.empty() ? topic.context : topic.title)));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pane->nsr = MakeBrowser(frame, QString("pane%1Nsr").arg(number), nsrColor);
    pane->nsr->setAccessibleName(QString("Pane %1 heading").arg(number));
    pane->nsr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->nsr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->sr = MakeBrowser(frame, QString("pane%1Text").arg(number), srColor);
    pane->sr->setAccessibleName(QString("Pane %1 text").arg(number));
    layout->addWidget(pane->nsr);
    layout->addWidget(pane->sr, 1);
    pane->jumps = m_title->JumpsOf(topic.id);
    int seq = 0;
    const std::size_t size = topic.nsrRtf.size() + topic.srRtf.size();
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
    Pane* raw = pane.get();
    auto follow = [this, raw](const QUrl& url) {
        const QString href = url.toString();
        bool ok = false;
        const int n = href.startsWith("jump:") ? href.mid(5).toInt(&ok) : -1;
        const auto it = raw->jumps.find(n);
        if (!ok || it == raw->jumps.end())
            return;
        const std::string target = it->second;
        // The page (and this pane) may be gone once the jump is made.
        QMetaObject::invokeMethod(this, [this, target] { Jump(target); }, Qt::QueuedConnection);
    };
    QTextBrowser* nsr = pane->nsr;
    QTextBrowser* sr = pane->sr;
    connect(nsr, &QTextBrowser::anchorClicked, this, follow);
    connect(sr, &QTextBrowser::anchorClicked, this, follow);
    nsr->installEventFilter(this);
    sr->installEventFilter(this);
    pane->frame = frame;
    frame->show();
    m_panes.push_back(std::move(pane));
}

void CatPX::AddPicturePane(int number, const PanePlan& plan, const TitleTopic& topic)
{
    auto pane = std::make_unique<Pane>();
    pane->number = number;
    pane->plan = plan;
    pane->topic = topic.context;
    const std::string name = EmbeddedPictureName(topic.embeddedWindow);
    QImage image;
    if (name.empty()) {
        Report("No picture is named for pane " + std::to_string(number) + ": " + topic.embeddedWindow);
    } else if (const std::optional<std::string> bytes = m_title->Baggage(name)) {
        image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
        if (image.isNull())
            Report("The picture " + name + " cannot be shown");
    } else {
        Report("The picture " + name + " is not in this title");
    }
    auto* picture = new PicturePane(image, ColorOf(plan.srColor, Qt::white), m_pageArea);
    picture->setObjectName(QString("pane%1").arg(number));
    picture->setAccessibleName(QString("Picture %1").arg(Q(name)));
    picture->setProperty("pictureName", Q(name));
    pane->frame = picture;
    pane->picture = picture;
    picture->show();
    m_panes.push_back(std::move(pane));
}

bool CatPX::Jump(const std::string& context)
{
    std::optional<TitleTopic> topic = m_title->TopicByContext(context);
    if (!topic) {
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

bool CatPX::ShowPage(const TitleTopic& pageTopic, bool remember)
{
    if (remember && !m_page.empty())
        m_back.push_back(m_page);
    statusBar()->clearMessage();
    // The focus leaves the panes before they go, so that Qt does not hand it
    // on to a text pane as by Tab (which would scroll that pane to its first link).
    QWidget* focused = QApplication::focusWidget();
    const bool focusInPage = focused && m_pageArea->isAncestorOf(focused);
    if (focusInPage)
        m_client->setFocus(Qt::OtherFocusReason);
    ClearPanes();
    const PagePlan plan = PlanPage(pageTopic.entryMacros);
    for (const std::string& problem : plan.problems)
        Report(problem);
    for (const auto& [number, panePlan] : plan.panes) {
        std::optional<TitleTopic> shown;
        if (number == plan.masterPane)
            shown = pageTopic;
        else if (!panePlan.topic.empty()) {
            shown = m_title->TopicByContext(panePlan.topic);
            if (!shown)
                Report("Pane " + std::to_string(number) + ": this title has no topic \"" + panePlan.topic + "\"");
        }
        if (!shown)
            continue;
        if (shown->isPlaceholder)
            AddPicturePane(number, panePlan, *shown);
        else
            AddTopicPane(number, panePlan, *shown);
    }
    m_page = pageTopic.context;
    m_pageTopicId = pageTopic.id;
    m_pageTitle = pageTopic.title.empty() ? pageTopic.context : pageTopic.title;
    m_history.push_back(m_page);
    if (m_history.size() > kMaxHistory)
        m_history.erase(m_history.begin());
    PlacePanes();
    // The highlights go with a new page, unless it was opened by Find or a
    // match, or Find was asked to keep them.
    HighlightMatches(m_highlightNext || m_keepHighlights);
    m_highlightNext = false;
    UpdateCommands();
    for (const auto& p : m_panes)
        if (p->number == plan.masterPane && p->sr && focusInPage)
            p->sr->setFocus(Qt::OtherFocusReason);
    return true;
}

void CatPX::Report(const std::string& text)
{
    const QString current = statusBar()->currentMessage();
    statusBar()->showMessage(current.isEmpty() ? Q(text) : current + "; " + Q(text));
}

void CatPX::UpdateCommands()
{
    auto enable = [this](const char* name, bool on) {
        if (const auto it = m_buttons.find(name); it != m_buttons.end())
            it->second->setEnabled(on);
    };
    enable("BTNBACK", !m_back.empty());
    enable("BTNHISTORY", !m_history.empty());
    enable("BTNPREV", m_pageTopicId && m_title->BrowseNeighbour(m_pageTopicId, -1).has_value());
    enable("BTNNEXT", m_pageTopicId && m_title->BrowseNeighbour(m_pageTopicId, +1).has_value());
    enable("BTNORDER", m_pageTopicId != 0);
    const bool matches = !m_matches.empty();
    auto enableAction = [this](const char* name, bool on) {
        if (const auto it = m_actions.find(name); it != m_actions.end())
            it->second->setEnabled(on);
    };
    enableAction("MNUSHOW", matches);
    const bool marks = !m_marks.empty();
    enableAction("MNUSHOWNEXT", matches && ((marks && m_markAt + 1 < static_cast<int>(m_marks.size()))
                                            || m_matchAt + 1 < static_cast<int>(m_matches.size())));
    enableAction("MNUSHOWPREV", matches && ((marks && m_markAt > 0) || m_matchAt > 0));
    enableAction("MNUCLEAR", matches || !m_matchWords.empty());
}

void CatPX::GoHome()
{
    if (!Jump(m_title->Contents()))
        Report("This title's contents topic \"" + m_title->Contents() + "\" is missing");
}

void CatPX::GoBack()
{
    if (m_back.empty())
        return;
    const std::string page = m_back.back();
    m_back.pop_back();
    if (std::optional<TitleTopic> topic = m_title->TopicByContext(page))
        ShowPage(*topic, false);
}

void CatPX::ShowHistory()
{
    std::vector<TopicRef> pages;
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it)
        if (std::optional<TitleTopic> t = m_title->TopicByContext(*it))
            pages.push_back({t->id, t->context, t->title.empty() ? t->context : t->title});
    frmHistory dialog(pages, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().empty())
        Jump(dialog.Chosen());
}

void CatPX::BrowsePrevious()
{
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
    m_matches = dialog.Results();
    m_matchWords = TitleData::SearchWords(dialog.SearchText());
    m_matchAt = dialog.Chosen();
    m_highlightNext = true;
    if (Jump(m_matches[static_cast<std::size_t>(m_matchAt)].context))
        ShowMark(0);
}

bool CatPX::GoToMatch(int step)
{
    if (m_matches.empty())
        return false;
    const int n = static_cast<int>(m_matches.size());
    const int next = m_matchAt + step;
    if (next < 0 || next >= n) {
        Report(step > 0 ? "This is the last match" : "This is the first match");
        return false;
    }
    m_matchAt = next;
    m_highlightNext = true;
    return Jump(m_matches[static_cast<std::size_t>(m_matchAt)].context);
}

// The matches of the page first, then the next page's.
void CatPX::NextMatch()
{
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
    browser->setTextCursor(cursor);
    browser->ensureCursorVisible();
    UpdateCommands();
}

void CatPX::ClearMatches()
{
    m_matches.clear();
    m_matchWords.clear();
    m_matchAt = -1;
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
    for (const std::string& word : m_matchWords)
        starts << QRegularExpression::escape(Q(word));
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
                    if (at.isNull() || !at.hasSelection())
                        break;
                    QTextEdit::ExtraSelection mark;
                    mark.cursor = at;
                    mark.format.setBackground(QColor(255, 255, 0));
                    mark.format.setForeground(Qt::black);
                    marks << mark;
                    m_marks.emplace_back(b, at);
                }
            }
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
        pane->setFocus();
        pane->selectAll();
    }
}

void CatPX::PrintPage()
{
    if (!m_services.printDialog || !m_services.printDialog(m_printer, this, false))
        return;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    bool first = true;
    const int master = PlanPage(m_title->TopicByContext(m_page).value_or(TitleTopic{}).entryMacros).masterPane;
    std::vector<const Pane*> order;
    for (const auto& p : m_panes)
        order.push_back(p.get());
    std::stable_sort(order.begin(), order.end(), [master](const Pane* a, const Pane* b) {
        return (a->number == master) > (b->number == master);
    });
    for (const Pane* p : order) {
        for (QTextBrowser* b : {p->nsr, p->sr}) {
            if (!b || b->document()->isEmpty())
                continue;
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
            doc.addResource(QTextDocument::ImageResource, QUrl(name), p->picture->image());
            QTextImageFormat image;
            image.setName(name);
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

void CatPX::AddToOrder()
{
    if (m_page.empty())
        return;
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
    frmOrder form(m_layout, m_order, m_services, m_printer, this);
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
    const std::string windowsPath = (dir.empty() ? std::string() : dir + "\\") + FileNamePart(file);
    std::string host;
    try {
        host = HostFromWindows(windowsPath);
    } catch (const std::exception&) {
    }
    if (host.empty() || !QFileInfo(Q(host)).isFile()) {
        MsgBox("The help file " + windowsPath + " cannot be found.", caption, MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    if (!m_services.openDocument || !m_services.openDocument(host))
        MsgBox("No program on this computer opens the help file " + windowsPath + ".", caption, MsgButtons::OK,
               MsgIcon::Exclamation);
}

void CatPX::About()
{
    std::string text = m_title->Name().empty() ? std::string("This catalog") : m_title->Name();
    text += "\n\n" + (m_layout.title.empty() ? std::string("Title player") : m_layout.title) +
            ", for compiled titles of format 1.";
    MsgBox(text, "About This Catalog", MsgButtons::OK, MsgIcon::Information);
}
