/*
 * Builds the player's dialogs for finding text, browsing the keyword index, choosing among topics,
 * returning to a visited page and ordering items. The dialogs that pick a page store the choice in
 * m_chosen before they accept, so it is ready when exec returns. Their list rows run parallel to a
 * vector, and a row number serves as the index into it. The search works in short slices on the
 * event loop, while the order dialog applies each change to m_items at once and has no step that
 * takes changes back.
 */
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
#include <QSpinBox>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // The & in a caption marks its keyboard shortcut, so the accessible name goes through
    // PlainCaption instead of using the raw caption.
    b->setAccessibleName(PlainCaption(caption.toStdString()));
    // Buttons in a QDialog are auto-default otherwise, and Enter in a text field would also click
    // one of them, besides running the slot connected to returnPressed.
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
    // The shortcut letter in the label's text moves the focus to its buddy, as a label cannot take
    // typing itself.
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

// Sets up the window with the words handed in but does not search yet; that waits for Enter or the
// Search button. pageOf gives the context of the page a hit belongs to and may be empty, in which
// case each hit's own topic context stands for its page.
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
    // With the old words selected, typing replaces them.
    m_text->selectAll();
    m_list = List(this, "lstResults", "Topics found");
    // Spares the list from measuring every row, which counts when hundreds of hits are added at
    // once.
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

// Starts from nothing: results, pages seen and rows are cleared together, since row n must stay
// the entry n of m_results. Assigning m_search drops a search still under way; a ListMore call
// still queued from it just continues with the new one. The first slice runs right here, so the
// first hits can be selected before control returns to the window.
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
    // A queued call can arrive after the search has ended.
    if (!m_search)
        return;
    QElapsedTimer clock;
    clock.start();
    std::vector<SearchHit> hits;
    bool more = true;
    // The clock is looked at only between batches, so a batch of up to 500 hits that has begun is
    // finished.
    while (more && clock.elapsed() < 200) {
        hits.clear();
        more = m_search->Next(hits, 500);
        QStringList titles;
        for (SearchHit& hit : hits) {
            // One entry for each page: a page's topics share its title.
            std::string page = m_pageOf ? m_pageOf(hit) : hit.topic.context;
            // The set holds upper-cased contexts, so "Intro" and "INTRO" count as one page and the
            // second hit is dropped.
            if (!m_pages.insert(UpperCase(page)).second)
                continue;
            // Listed by the name of its page; only the pages listed are named.
            hit.topic.title = m_title.HitName(hit);
            titles << Q(hit.topic.title.empty() ? hit.topic.context : hit.topic.title);
            // Moved last, because the row's text above is taken from the same topic. Rows and
            // results are added in the same order, which GoTo relies on.
            m_results.push_back(std::move(hit.topic));
        }
        m_list->addItems(titles);
    }
    // Read before the reset below, which ends the search object that holds it.
    const std::string error = m_search->Error();
    if (!more)
        m_search.reset();
    // Comes after the reset, because ShowCount takes a remaining m_search to mean that the search
    // goes on. The error text is set after it and so replaces the count; hits found before the
    // error stay listed.
    ShowCount();
    if (!error.empty())
        m_count->setText(QString("The full-text index of this title is damaged, so Find cannot search it (%1).")
                             .arg(Q(error)));
    m_go->setEnabled(!m_results.empty());
    // A zero timer fires once the waiting events are handled. With this dialog as its context, the
    // call is dropped if the dialog is gone by then.
    if (m_search)
        QTimer::singleShot(0, this, &frmFind::ListMore);
}

// While a search runs, 37 results read "37 topics found so far; still searching..."; the last
// slice leaves "37 topics found".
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
    // No row is current until one is selected, and the row must have a result behind it.
    if (row < 0 || row >= static_cast<int>(m_results.size()))
        return;
    m_chosen = row;
    accept();
}

// Takes one of two shapes. If no group has a keyword, the dialog shows a message and a Close
// button and the constructor returns early. Otherwise it lays out the group choice, the typing
// field, the list and the notes, connects them and fills the list.
frmIndex::frmIndex(const TitleData& title, QWidget* parent) : QDialog(parent), m_title(title), m_groups(title.KeywordGroups())
{
    setObjectName("frmIndex");
    setWindowTitle("Keyword Index");
    setAccessibleName("Keyword Index");
    m_group = new QComboBox(this);
    m_group->setObjectName("cbGroup");
    m_group->setAccessibleName("Keyword group");
    // Items are added in the order of m_groups, so the combo box index is also the group's index.
    // A group without a name shows its tag.
    for (const KeywordGroup& g : m_groups)
        m_group->addItem(Q(g.name.empty() ? g.tag : g.name));
    m_typed = new QLineEdit(this);
    m_typed->setObjectName("txtKeyword");
    m_typed->setAccessibleName("Keyword typed");
    m_list = List(this, "lstKeywords", "Keywords");
    m_display = Button(this, "cmdDisplay", "&Display");
    QPushButton* cancel = Button(this, "cmdCancel", "Cancel");
    QPushButton* display = m_display;
    auto* layout = new QVBoxLayout(this);
    // A title without keywords has an index with nothing in it: it says so and offers nothing to choose.
    bool anyKeyword = false;
    // Once a group with keywords is found, the remaining groups are not asked for theirs.
    for (const KeywordGroup& g : m_groups)
        anyKeyword = anyKeyword || !m_title.KeywordsOf(g.tag).empty();
    if (!anyKeyword) {
        auto* empty = new QLabel("This title's index has no keywords yet: find its pages with the other buttons, "
                                 "or by the jumps on its pages.",
                                 this);
        empty->setObjectName("lblEmpty");
        empty->setWordWrap(true);
        empty->setAccessibleName(empty->text());
        cancel->setText("Close");
        cancel->setAccessibleName("Close");
        layout->addWidget(empty);
        layout->addLayout(ButtonRow({cancel}));
        // These widgets are already children of the dialog but belong to no layout here; left
        // visible, they would appear at its top left corner, over the message.
        m_group->hide();
        m_typed->hide();
        m_list->hide();
        m_display->hide();
        // The message wraps, so its height depends on the width. heightForWidth gives -1 when the
        // layout has no such dependence, and the size hint serves then.
        resize(360, heightForWidth(360) > 0 ? heightForWidth(360) : sizeHint().height());
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        cancel->setFocus();
        // m_note has not been created at this point, nor the list's slots connected, so FillFrom
        // must not be reached in this shape.
        return;
    }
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
    // The groups were added before the signal was connected, so the first list has to be filled by
    // hand.
    FillKeywords();
    m_typed->setFocus();
}

// A change of group lists from its first keyword again, whatever letters stand in the typing
// field.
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
    // The index is -1 when the combo box holds no group.
    if (g < 0 || g >= static_cast<int>(m_groups.size())) {
        m_display->setEnabled(false);
        return;
    }
    const std::string& tag = m_groups[static_cast<std::size_t>(g)].tag;
    const std::vector<std::string> keywords = m_title.KeywordsOf(tag, from);
    QStringList items;
    items.reserve(static_cast<qsizetype>(keywords.size()));
    for (const std::string& k : keywords)
        items << Q(k);
    m_list->addItems(items);
    m_listedFrom = from;
    // The list counts as whole only if it starts at the beginning and stays under the limit.
    // Exactly kMaxListedKeywords entries may have been cut off there, so they count as incomplete,
    // and SelectTyped then asks the title again instead of searching only the rows shown.
    m_listedAll = from.empty() && static_cast<int>(keywords.size()) < kMaxListedKeywords;
    QStringList notes;
    if (static_cast<int>(keywords.size()) >= kMaxListedKeywords)
        notes << QString("This index holds more keywords than the %L1 listed: type the first letters of a keyword to "
                         "list the ones from there.")
                     .arg(kMaxListedKeywords);
    // This count is for the whole group, not just for the part listed from the typed letters on.
    if (const int longOnes = m_title.LongKeywordsOf(tag); longOnes > 0)
        notes << (longOnes == 1 ? QString("1 keyword longer than %L1 characters is not listed.").arg(kMaxKeywordChars)
                                : QString("%L1 keywords longer than %L2 characters are not listed.")
                                      .arg(longOnes)
                                      .arg(kMaxKeywordChars));
    m_note->setText(notes.join(' '));
    m_note->setVisible(!notes.isEmpty());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_display->setEnabled(m_list->count() > 0);
}

// Typing "pr" in a long index relists from the first keyword not before "pr", then selects the
// first row that starts with it, upper or lower case alike. If no row does, the selection stays
// where it is: after a relisting that is the first row, the nearest keyword that follows. A list
// that is already whole is only searched, not refilled.
void frmIndex::SelectTyped(const QString& text)
{
    // A long index lists the keywords from the typed letters on.
    if (!m_listedAll)
        FillFrom(text.toStdString());
    const QList<QListWidgetItem*> found = m_list->findItems(text, Qt::MatchStartsWith);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.front());
}

// A keyword with one topic closes the dialog with that topic chosen. With several, frmTopics asks
// which one; cancelling it returns to the index with nothing chosen. A keyword without topics does
// nothing.
void frmIndex::Display()
{
    const int g = m_group->currentIndex();
    QListWidgetItem* item = m_list->currentItem();
    if (g < 0 || !item)
        return;
    // The row's text is the keyword itself, so it serves as the key for the lookup.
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

// Lists the topics in the order given, with the context standing in for a missing title. The row
// picked is looked up in m_topics, so the list must not be sorted or filtered on its own.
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
    // Serves both a double-click or Enter in the list and the Display button; the arguments of
    // those signals are not needed and are dropped.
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

// Shows the pages in the order received, so the caller must pass the latest first for the label to
// hold true. With an empty history no row is current and Go To leaves the dialog open.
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

// Lays the dialog out by the title's own order form and falls back to built-in values for whatever
// the form lacks. Positions from the form are in layout units, which PixelsX and PixelsY turn into
// pixels; the fallback area and the gaps inside it are in pixels already.
frmOrder::frmOrder(const PlayerLayout& layout, std::vector<OrderItem>& items, bool canPrint, PlayerServices services,
                   QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_items(items), m_services(std::move(services)), m_printer(printer)
{
    // Stands in when the layout has no order form, so the same tests for empty names and zero
    // sizes cover a missing form and an incomplete one.
    static const LayoutForm kEmpty{};
    const LayoutForm* found = layout.OrderForm();
    const LayoutForm& form = found ? *found : kEmpty;
    setObjectName(Q(form.name.empty() ? std::string("frmOrder") : form.name));
    setWindowTitle(Q(form.caption.empty() ? std::string("How to Order") : form.caption));
    setAccessibleName(windowTitle());
    setFixedSize(PixelsX(form.width > 0 ? form.width : 6960), PixelsY(form.height > 0 ? form.height : 4635));

    // The instructions' label holds the instructions above the list of the items ordered.
    const LayoutControl* label = FindControl(form.labels, "lblInstructions");
    // Without the label, the area keeps 8 pixels free at the left, top and right and 48 at the
    // bottom for the buttons.
    const QRect area = label ? QRect(PixelsX(label->left), PixelsY(label->top), PixelsX(label->width), PixelsY(label->height))
                             : QRect(8, 8, width() - 16, height() - 56);
    // The list gets two fifths of the area. In an area 200 pixels high that starts at 0,
    // listHeight is 80: the instructions fill 0 to 99, the caption 101 to 118 and the list 120 to
    // 199.
    const int listHeight = area.height() * 2 / 5;
    auto* instructions = new QTextBrowser(this);
    instructions->setObjectName("lblInstructions");
    instructions->setAccessibleName("Ordering instructions");
    // A followed link would load another document in place of the instructions, which Print also
    // uses.
    instructions->setOpenLinks(false);
    instructions->setFrameShape(QFrame::NoFrame);
    instructions->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    instructions->setFocusPolicy(Qt::StrongFocus);
    QFont font("Arial");
    font.setPointSizeF(9.75);
    // Applies to text whose own format names no font.
    instructions->document()->setDefaultFont(font);
    LoadRtfIntoDocument(layout.orderInstructions, *instructions->document());
    instructions->moveCursor(QTextCursor::Start);
    instructions->setGeometry(area.left(), area.top(), area.width(), area.height() - listHeight - 20);

    auto* caption = new QLabel("Your &order:", this);
    caption->setObjectName("lblOrder");
    caption->setAccessibleName("Your order");
    caption->setGeometry(area.left(), area.bottom() - listHeight - 18, area.width(), 18);
    m_list = List(this, "lstOrder", "Items ordered");
    caption->setBuddy(m_list);
    m_list->setGeometry(area.left(), area.bottom() - listHeight + 1, area.width(), listHeight);

    auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(PixelsX(left), PixelsY(top), PixelsX(width), PixelsY(height));
    };
    const LayoutControl* print = FindControl(form.buttons, "cmdPrint");
    const LayoutControl* close = FindControl(form.buttons, "cmdClose");
    QPushButton* printButton = Button(this, "cmdPrint", Q(print ? print->caption : "&Print"));
    QPushButton* closeButton = Button(this, "cmdClose", Q(close ? close->caption : "Close"));
    QPushButton* copyButton = Button(this, "cmdCopy", "&Copy");
    // Copies with fallback positions, so the placing below works whether or not the form has these
    // buttons.
    const LayoutControl p = print ? *print : LayoutControl{"cmdPrint", -1, "&Print", 4320, 4140, 1215, 375, true};
    const LayoutControl c = close ? *close : LayoutControl{"cmdClose", -1, "Close", 5640, 4140, 1215, 375, true};
    place(closeButton, c.left, c.top, c.width, c.height);
    // Copy stands before Print as Print stands before Close; a title that
    // does not print has no Print button, and Copy takes its place.
    const int pitch = c.left - p.left;
    if (canPrint) {
        place(printButton, p.left, p.top, p.width, p.height);
        place(copyButton, p.left - pitch, p.top, p.width, p.height);
    } else {
        printButton->hide();
        place(copyButton, p.left, p.top, p.width, p.height);
    }
    // The chosen item's quantity and its removal, left of the buttons.
    const int rowLeft = label ? label->left : 120;
    auto* quantityLabel = new QLabel("&Quantity:", this);
    quantityLabel->setObjectName("lblQuantity");
    m_quantity = new QSpinBox(this);
    m_quantity->setObjectName("spnQuantity");
    m_quantity->setAccessibleName("Quantity");
    m_quantity->setRange(1, 999);
    // The edit field inside the spin box is a widget of its own, so it needs the name as well.
    if (QLineEdit* field = m_quantity->findChild<QLineEdit*>())
        field->setAccessibleName("Quantity");
    quantityLabel->setBuddy(m_quantity);
    m_remove = Button(this, "cmdRemove", "&Remove");
    // From the fallback left of 120, the label spans 120 to 960, the spin box 960 to 1680 and
    // Remove 1800 to 2800, which ends before Copy at 3000.
    place(quantityLabel, rowLeft, p.top, 840, p.height);
    place(m_quantity, rowLeft + 840, p.top, 720, p.height);
    place(m_remove, rowLeft + 1680, p.top, 1000, p.height);

    // Button turned auto-default off, so Enter closes the dialog only because Close is made the
    // default here.
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton, &QPushButton::clicked, this, &frmOrder::Print);
    connect(copyButton, &QPushButton::clicked, this, &frmOrder::Copy);
    connect(m_list, &QListWidget::currentRowChanged, this, &frmOrder::ItemChosen);
    connect(m_quantity, &QSpinBox::valueChanged, this, &frmOrder::QuantityChanged);
    connect(m_remove, &QPushButton::clicked, this, &frmOrder::RemoveItem);
    m_list->installEventFilter(this);
    // Each call puts its second widget right after its first, so the pairs must be set in chain
    // order. A hidden Print button is passed over when tabbing.
    setTabOrder(instructions, m_list);
    setTabOrder(m_list, m_quantity);
    setTabOrder(m_quantity, m_remove);
    setTabOrder(m_remove, copyButton);
    setTabOrder(copyButton, printButton);
    setTabOrder(printButton, closeButton);
    FillList(0);
    closeButton->setFocus();
    // Points at the document the text browser owns; it lives as long as that child of the dialog.
    m_printDoc = instructions->document();
}

namespace {

// A quantity of 3 gives "3 x Title", a quantity of 1 the title alone. The title is put in last, so
// a "%1" within it is not taken for a place marker.
QString ItemLine(const OrderItem& item)
{
    return item.quantity > 1 ? QString("%1 x %2").arg(item.quantity).arg(Q(item.title)) : Q(item.title);
}

}  // namespace

// Rebuilds the rows from m_items and selects the one nearest to current. The list's signals are
// blocked meanwhile, so that clearing and refilling do not run ItemChosen on half-built rows; it
// is called by hand at the end instead. An empty order shows one hint row with no item behind it,
// which is why the slots check the row against the size of m_items.
void frmOrder::FillList(int current)
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const OrderItem& item : m_items)
        m_list->addItem(ItemLine(item));
    if (m_items.empty())
        m_list->addItem("(Nothing ordered yet: choose Order on a page to add it.)");
    const bool any = !m_items.empty();
    m_quantity->setEnabled(any);
    m_remove->setEnabled(any);
    if (any) {
        // After the last of three items is removed, current is 2 and is clamped to 1. The clamp
        // needs at least one item, or its upper bound would be below its lower.
        m_list->setCurrentRow(std::clamp(current, 0, static_cast<int>(m_items.size()) - 1));
        ItemChosen(m_list->currentRow());
    }
}

void frmOrder::ItemChosen(int row)
{
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return;
    // Showing the item's quantity is not an edit, so QuantityChanged must not run for it.
    const QSignalBlocker quiet(m_quantity);
    m_quantity->setValue(m_items[static_cast<std::size_t>(row)].quantity);
}

// Writes the new quantity into the item and rewrites only that row's text, so the selection is
// kept.
void frmOrder::QuantityChanged(int quantity)
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return;
    OrderItem& item = m_items[static_cast<std::size_t>(row)];
    item.quantity = quantity;
    m_list->item(row)->setText(ItemLine(item));
}

void frmOrder::RemoveItem()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return;
    m_items.erase(m_items.begin() + row);
    // The item after the removed one has moved up to the same row and is selected next.
    FillList(row);
    // The focus goes back to the list, so Delete can be pressed again, and it does not stay on a
    // Remove button that an empty order has disabled.
    m_list->setFocus();
}

// Makes the Delete key in the list act like the Remove button. Returning true keeps the key from
// the list; all other events go on to QDialog.
bool frmOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveItem();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// One line an item, without a line end after the last; an empty order gives an empty text. Copy,
// Print and PrintedText share it, so they agree on the wording.
QString frmOrder::OrderText() const
{
    QStringList lines;
    for (const OrderItem& item : m_items)
        lines << ItemLine(item);
    return lines.join('\n');
}

// The same content that Print puts on paper, as plain text and without the need for a printer.
QString frmOrder::PrintedText() const
{
    return m_printDoc->toPlainText() + "\n\nYour order:\n" + OrderText();
}

// Does nothing if no print dialog service was given or if it returns false. The printout is put
// together in a document of its own, so the instructions on screen stay unchanged.
void frmOrder::Print()
{
    if (!m_services.printDialog || !m_services.printDialog(m_printer, this, false))
        return;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCursor all(m_printDoc);
    all.select(QTextCursor::Document);
    // A fragment carries the formatting of the instructions along, which plain text would lose.
    cursor.insertFragment(all.selection());
    // The first block ends the instructions and the second leaves an empty line before the
    // heading.
    cursor.insertBlock();
    cursor.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("Your order:", bold);
    // Splitting an empty text yields one empty part; skipping it keeps a blank line out of an
    // empty order.
    for (const QString& line : OrderText().split('\n', Qt::SkipEmptyParts)) {
        cursor.insertBlock();
        // The plain format is passed explicitly, as the cursor would otherwise go on in the
        // heading's bold.
        cursor.insertText(line, QTextCharFormat());
    }
    // Set before printing, since the print job takes its name when it starts.
    m_printer.setDocName(windowTitle());
    doc.print(&m_printer);
}

// Only the items are copied, not the instructions; an empty order sets an empty text.
void frmOrder::Copy() { QApplication::clipboard()->setText(OrderText()); }
