#include "PlayerDialogs.h"

#include "PlayerWindow.h"

#include "platform/TextCase.h"
#include "rtf/RtfTextDocument.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(PlainCaption(caption.toStdString()));
    b->setAutoDefault(false);
    return b;
}

QListWidget* List(QWidget* parent, const char* name, const QString& accessible)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setAccessibleName(accessible);
    return l;
}

QLabel* Label(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    l->setAccessibleName(PlainCaption(text.toStdString()));
    return l;
}

// A row of buttons at the right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

}  // namespace

frmFind::frmFind(const TitleData& title, std::function<std::string(const SearchHit&)> pageOf, const std::string& words,
                 bool keep, QWidget* parent)
    : QDialog(parent), m_title(title), m_pageOf(std::move(pageOf))
{
    setObjectName("frmFind");
    setWindowTitle("Find Text");
    setAccessibleName("Find Text");
    m_text = new QLineEdit(this);
    m_text->setObjectName("txtFind");
    m_text->setAccessibleName("Words to find");
    m_text->setText(Q(words));
    m_text->selectAll();
    m_list = List(this, "lstResults", "Topics found");
    m_list->setUniformItemSizes(true);
    m_count = new QLabel(this);
    m_count->setObjectName("lblCount");
    m_count->setAccessibleName("Number of topics found");
    m_count->setWordWrap(true);
    m_keep = new QCheckBox("&Keep the highlights on other pages", this);
    m_keep->setObjectName("chkKeep");
    m_keep->setAccessibleName("Keep the highlights on other pages");
    m_keep->setChecked(keep);
    QPushButton* search = Button(this, "cmdSearch", "&Search");
    m_go = Button(this, "cmdGo", "&Go To");
    QPushButton* close = Button(this, "cmdCancel", "Close");
    m_go->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(this, "&Words to find:", m_text));
    auto* top = new QHBoxLayout;
    top->addWidget(m_text, 1);
    top->addWidget(search);
    layout->addLayout(top);
    layout->addWidget(Label(this, "&Topics found:", m_list));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_keep);
    layout->addLayout(ButtonRow({m_go, close}));
    resize(420, 380);
    connect(m_text, &QLineEdit::returnPressed, this, &frmFind::Search);
    connect(search, &QPushButton::clicked, this, &frmFind::Search);
    connect(m_go, &QPushButton::clicked, this, &frmFind::GoTo);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &frmFind::GoTo);
}

frmFind::~frmFind() = default;

std::string frmFind::SearchText() const { return m_text->text().toStdString(); }

bool frmFind::KeepHighlights() const { return m_keep->isChecked(); }

void frmFind::Search()
{
    m_results.clear();
    m_pages.clear();
    m_list->clear();
    m_go->setEnabled(false);
    m_search = m_title.StartSearch(SearchText());
    ListMore();
    if (!m_results.empty()) {
        m_list->setCurrentRow(0);
        m_list->setFocus();
    }
}

// Lists the next batch of hits, for a fifth of a second at most, then lets
// the window handle its events before the next.
void frmFind::ListMore()
{
    if (!m_search)
        return;
    QElapsedTimer clock;
    clock.start();
    std::vector<SearchHit> hits;
    bool more = true;
    while (more && clock.elapsed() < 200) {
        hits.clear();
        more = m_search->Next(hits, 500);
        QStringList titles;
        for (SearchHit& hit : hits) {
            // One entry for each page: a page's topics share its title.
            std::string page = m_pageOf ? m_pageOf(hit) : hit.topic.context;
            if (!m_pages.insert(UpperCase(page)).second)
                continue;
            titles << Q(hit.topic.title.empty() ? hit.topic.context : hit.topic.title);
            m_results.push_back(std::move(hit.topic));
        }
        m_list->addItems(titles);
    }
    const std::string error = m_search->Error();
    if (!more)
        m_search.reset();
    ShowCount();
    if (!error.empty())
        m_count->setText(QString("The full-text index of this title is damaged, so Find cannot search it (%1).")
                             .arg(Q(error)));
    m_go->setEnabled(!m_results.empty());
    if (m_search)
        QTimer::singleShot(0, this, &frmFind::ListMore);
}

void frmFind::ShowCount()
{
    const QString found = m_results.empty()      ? QString("No topics found")
                          : m_results.size() == 1 ? QString("1 topic found")
                                                  : QString("%1 topics found").arg(m_results.size());
    m_count->setText(m_search ? found + QString(" so far; still searching...") : found);
}

void frmFind::GoTo()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_results.size()))
        return;
    m_chosen = row;
    accept();
}

frmIndex::frmIndex(const TitleData& title, QWidget* parent) : QDialog(parent), m_title(title), m_groups(title.KeywordGroups())
{
    setObjectName("frmIndex");
    setWindowTitle("Keyword Index");
    setAccessibleName("Keyword Index");
    m_group = new QComboBox(this);
    m_group->setObjectName("cbGroup");
    m_group->setAccessibleName("Keyword group");
    for (const KeywordGroup& g : m_groups)
        m_group->addItem(Q(g.name.empty() ? g.tag : g.name));
    m_typed = new QLineEdit(this);
    m_typed->setObjectName("txtKeyword");
    m_typed->setAccessibleName("Keyword typed");
    m_list = List(this, "lstKeywords", "Keywords");
    QPushButton* display = Button(this, "cmdDisplay", "&Display");
    QPushButton* cancel = Button(this, "cmdCancel", "Cancel");
    auto* layout = new QVBoxLayout(this);
    QLabel* groupLabel = Label(this, "&Group:", m_group);
    layout->addWidget(groupLabel);
    layout->addWidget(m_group);
    // One group needs no choice.
    groupLabel->setVisible(m_groups.size() > 1);
    m_group->setVisible(m_groups.size() > 1);
    layout->addWidget(Label(this, "&Type the first letters of the keyword:", m_typed));
    layout->addWidget(m_typed);
    layout->addWidget(m_list, 1);
    m_note = new QLabel(this);
    m_note->setObjectName("lblNote");
    m_note->setAccessibleName("About the keywords listed");
    m_note->setWordWrap(true);
    m_note->setVisible(false);
    layout->addWidget(m_note);
    layout->addLayout(ButtonRow({display, cancel}));
    resize(360, 400);
    m_list->setUniformItemSizes(true);
    connect(m_group, &QComboBox::currentIndexChanged, this, &frmIndex::FillKeywords);
    connect(m_typed, &QLineEdit::textEdited, this, &frmIndex::SelectTyped);
    connect(m_typed, &QLineEdit::returnPressed, this, &frmIndex::Display);
    connect(m_list, &QListWidget::itemActivated, this, &frmIndex::Display);
    connect(display, &QPushButton::clicked, this, &frmIndex::Display);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FillKeywords();
    m_typed->setFocus();
}

void frmIndex::FillKeywords()
{
    FillFrom({});
}

// Lists the keywords of the group from the first that is not before from:
// an index of more than kMaxListedKeywords is listed that many at a time.
void frmIndex::FillFrom(const std::string& from)
{
    m_list->clear();
    m_note->clear();
    const int g = m_group->currentIndex();
    if (g < 0 || g >= static_cast<int>(m_groups.size()))
        return;
    const std::string& tag = m_groups[static_cast<std::size_t>(g)].tag;
    const std::vector<std::string> keywords = m_title.KeywordsOf(tag, from);
    QStringList items;
    items.reserve(static_cast<qsizetype>(keywords.size()));
    for (const std::string& k : keywords)
        items << Q(k);
    m_list->addItems(items);
    m_listedFrom = from;
    m_listedAll = from.empty() && static_cast<int>(keywords.size()) < kMaxListedKeywords;
    QStringList notes;
    if (static_cast<int>(keywords.size()) >= kMaxListedKeywords)
        notes << QString("This index holds more keywords than the %L1 listed: type the first letters of a keyword to "
                         "list the ones from there.")
                     .arg(kMaxListedKeywords);
    if (const int longOnes = m_title.LongKeywordsOf(tag); longOnes > 0)
        notes << (longOnes == 1 ? QString("1 keyword longer than %L1 characters is not listed.").arg(kMaxKeywordChars)
                                : QString("%L1 keywords longer than %L2 characters are not listed.")
                                      .arg(longOnes)
                                      .arg(kMaxKeywordChars));
    m_note->setText(notes.join(' '));
    m_note->setVisible(!notes.isEmpty());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void frmIndex::SelectTyped(const QString& text)
{
    // A long index lists the keywords from the typed letters on.
    if (!m_listedAll)
        FillFrom(text.toStdString());
    const QList<QListWidgetItem*> found = m_list->findItems(text, Qt::MatchStartsWith);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.front());
}

void frmIndex::Display()
{
    const int g = m_group->currentIndex();
    QListWidgetItem* item = m_list->currentItem();
    if (g < 0 || !item)
        return;
    const std::string keyword = item->text().toStdString();
    const std::vector<TopicRef> topics = m_title.TopicsOfKeyword(m_groups[static_cast<std::size_t>(g)].tag, keyword);
    if (topics.empty())
        return;
    if (topics.size() == 1) {
        m_chosen = topics.front().context;
        accept();
        return;
    }
    frmTopics choice(keyword, topics, this);
    if (choice.exec() == QDialog::Accepted && !choice.Chosen().empty()) {
        m_chosen = choice.Chosen();
        accept();
    }
}

frmTopics::frmTopics(const std::string& keyword, const std::vector<TopicRef>& topics, QWidget* parent)
    : QDialog(parent), m_topics(topics)
{
    setObjectName("frmTopics");
    setWindowTitle("Topics Found");
    setAccessibleName("Topics Found");
    m_list = List(this, "lstTopics", "Topics");
    for (const TopicRef& t : m_topics)
        m_list->addItem(Q(t.title.empty() ? t.context : t.title));
    m_list->setCurrentRow(0);
    QPushButton* display = Button(this, "cmdDisplay", "&Display");
    QPushButton* cancel = Button(this, "cmdCancel", "Cancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(this, QString("&Topics for \"%1\":").arg(Q(keyword)), m_list));
    layout->addWidget(m_list, 1);
    layout->addLayout(ButtonRow({display, cancel}));
    resize(340, 260);
    auto choose = [this] {
        const int row = m_list->currentRow();
        if (row < 0)
            return;
        m_chosen = m_topics[static_cast<std::size_t>(row)].context;
        accept();
    };
    connect(m_list, &QListWidget::itemActivated, this, choose);
    connect(display, &QPushButton::clicked, this, choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setFocus();
}

frmHistory::frmHistory(const std::vector<TopicRef>& pages, QWidget* parent) : QDialog(parent), m_pages(pages)
{
    setObjectName("frmHistory");
    setWindowTitle("History");
    setAccessibleName("History");
    m_list = List(this, "lstHistory", "Pages visited");
    for (const TopicRef& t : m_pages)
        m_list->addItem(Q(t.title.empty() ? t.context : t.title));
    if (!m_pages.empty())
        m_list->setCurrentRow(0);
    QPushButton* go = Button(this, "cmdGo", "&Go To");
    QPushButton* cancel = Button(this, "cmdCancel", "Cancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(this, "&Pages you have seen, the latest first:", m_list));
    layout->addWidget(m_list, 1);
    layout->addLayout(ButtonRow({go, cancel}));
    resize(340, 300);
    auto choose = [this] {
        const int row = m_list->currentRow();
        if (row < 0)
            return;
        m_chosen = m_pages[static_cast<std::size_t>(row)].context;
        accept();
    };
    connect(m_list, &QListWidget::itemActivated, this, choose);
    connect(go, &QPushButton::clicked, this, choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setFocus();
}

frmOrder::frmOrder(const PlayerLayout& layout, const std::vector<OrderItem>& items, PlayerServices services, QPrinter& printer,
                   QWidget* parent)
    : QDialog(parent), m_items(items), m_services(std::move(services)), m_printer(printer)
{
    static const LayoutForm kEmpty{};
    const LayoutForm* found = layout.OrderForm();
    const LayoutForm& form = found ? *found : kEmpty;
    setObjectName(Q(form.name.empty() ? std::string("frmOrder") : form.name));
    setWindowTitle(Q(form.caption.empty() ? std::string("How to Order") : form.caption));
    setAccessibleName(windowTitle());
    setFixedSize(PixelsX(form.width > 0 ? form.width : 6960), PixelsY(form.height > 0 ? form.height : 4635));

    // The instructions' label holds the instructions above the list of the items ordered.
    const LayoutControl* label = FindControl(form.labels, "lblInstructions");
    const QRect area = label ? QRect(PixelsX(label->left), PixelsY(label->top), PixelsX(label->width), PixelsY(label->height))
                             : QRect(8, 8, width() - 16, height() - 56);
    const int listHeight = area.height() * 2 / 5;
    auto* instructions = new QTextBrowser(this);
    instructions->setObjectName("lblInstructions");
    instructions->setAccessibleName("Ordering instructions");
    instructions->setOpenLinks(false);
    instructions->setFrameShape(QFrame::NoFrame);
    instructions->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    instructions->setFocusPolicy(Qt::StrongFocus);
    QFont font("Arial");
    font.setPointSizeF(9.75);
    instructions->document()->setDefaultFont(font);
    LoadRtfIntoDocument(layout.orderInstructions, *instructions->document());
    instructions->moveCursor(QTextCursor::Start);
    instructions->setGeometry(area.left(), area.top(), area.width(), area.height() - listHeight - 20);

    auto* caption = new QLabel("Your &order:", this);
    caption->setObjectName("lblOrder");
    caption->setAccessibleName("Your order");
    caption->setGeometry(area.left(), area.bottom() - listHeight - 18, area.width(), 18);
    auto* list = List(this, "lstOrder", "Items ordered");
    caption->setBuddy(list);
    list->setGeometry(area.left(), area.bottom() - listHeight + 1, area.width(), listHeight);
    for (const OrderItem& item : m_items)
        list->addItem(item.quantity > 1 ? QString("%1 x %2").arg(item.quantity).arg(Q(item.title)) : Q(item.title));
    if (m_items.empty())
        list->addItem("(Nothing ordered yet: choose Order on a page to add it.)");

    auto place = [](QPushButton* b, int left, int top, int w, int h) {
        b->setGeometry(PixelsX(left), PixelsY(top), PixelsX(w), PixelsY(h));
    };
    const LayoutControl* print = FindControl(form.buttons, "cmdPrint");
    const LayoutControl* close = FindControl(form.buttons, "cmdClose");
    QPushButton* printButton = Button(this, "cmdPrint", Q(print ? print->caption : "&Print"));
    QPushButton* closeButton = Button(this, "cmdClose", Q(close ? close->caption : "Close"));
    QPushButton* copyButton = Button(this, "cmdCopy", "&Copy");
    const LayoutControl p = print ? *print : LayoutControl{"cmdPrint", -1, "&Print", 4320, 4140, 1215, 375, true};
    const LayoutControl c = close ? *close : LayoutControl{"cmdClose", -1, "Close", 5640, 4140, 1215, 375, true};
    place(printButton, p.left, p.top, p.width, p.height);
    place(closeButton, c.left, c.top, c.width, c.height);
    // Copy stands before Print as Print stands before Close.
    place(copyButton, 2 * p.left - c.left, p.top, p.width, p.height);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton, &QPushButton::clicked, this, &frmOrder::Print);
    connect(copyButton, &QPushButton::clicked, this, &frmOrder::Copy);
    setTabOrder(instructions, list);
    setTabOrder(list, copyButton);
    setTabOrder(copyButton, printButton);
    setTabOrder(printButton, closeButton);
    closeButton->setFocus();
    m_printDoc = instructions->document();
}

QString frmOrder::OrderText() const
{
    QStringList lines;
    for (const OrderItem& item : m_items)
        lines << (item.quantity > 1 ? QString("%1 x %2").arg(item.quantity).arg(Q(item.title)) : Q(item.title));
    return lines.join('\n');
}

QString frmOrder::PrintedText() const
{
    return m_printDoc->toPlainText() + "\n\nYour order:\n" + OrderText();
}

void frmOrder::Print()
{
    if (!m_services.printDialog || !m_services.printDialog(m_printer, this, false))
        return;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCursor all(m_printDoc);
    all.select(QTextCursor::Document);
    cursor.insertFragment(all.selection());
    cursor.insertBlock();
    cursor.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("Your order:", bold);
    for (const QString& line : OrderText().split('\n', Qt::SkipEmptyParts)) {
        cursor.insertBlock();
        cursor.insertText(line, QTextCharFormat());
    }
    m_printer.setDocName(windowTitle());
    doc.print(&m_printer);
}

void frmOrder::Copy() { QApplication::clipboard()->setText(OrderText()); }
