#pragma once
// The title player's windows: the main window (named as the layout's main
// form, "CatPX") with its menus, button bar and page area, and the dialogs
// it opens (find, keyword index, history, order form).
#include "pagelayout/EntryMacros.h"
#include "PlayerLayout.h"
#include "compiled/TitleData.h"

#include <QDialog>
#include <QMainWindow>
#include <QPrinter>
#include <QTextCursor>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QPushButton;
class QTextBrowser;
class QWidget;

// What the player reaches outside itself, so that tests can stand in for it.
struct PlayerServices {
    // Shows the print dialog for the printer (setupOnly: Print Setup, which
    // prints nothing); true when the user chose to go on.
    std::function<bool(QPrinter& printer, QWidget* parent, bool setupOnly)> printDialog;
    // Opens a document (the help file, a host path) with the desktop's
    // handler. Gives false when no handler could be started; a handler that
    // starts and then fails calls failed (later, from the event loop).
    std::function<bool(const std::string& hostPath, std::function<void()> failed)> openDocument;
    // How long the splash picture shows before the main window.
    int splashMilliseconds = 1500;
    // The file in which the player remembers each title's window size and
    // place and its zoom ("" remembers nothing).
    std::string placesFile;
};
// Qt's print dialog, the desktop's handler (xdg-open) and the user's
// configuration folder.
PlayerServices DesktopPlayerServices();

struct OrderItem {
    std::string context;
    std::string title;
    int quantity = 1;
};

// The main window: a page of the title composed from its panes.
// The most text (its RTF) that a page may hold for the player to show it.
inline constexpr std::size_t kMaxShownTopicBytes = std::size_t(16) << 20;

class CatPX : public QMainWindow {
    Q_OBJECT
public:
    // titleBase: the title's base path (Windows text), for its help file.
    CatPX(const PlayerLayout& layout, std::unique_ptr<TitleData> title, const std::string& titleBase, PlayerServices services,
          QWidget* parent = nullptr);
    ~CatPX() override;

    // Shows the page of the topic with that context string; false (and a
    // word in the status bar) when the title has no such topic.
    bool Jump(const std::string& context);
    // Takes the title read again from its file (after a build) in place of
    // the one shown; the panes shown stay until the next page is shown.
    void ReplaceTitle(std::unique_ptr<TitleData> title);

    const TitleData& Title() const { return *m_title; }
    // The context string of the page shown ("" before the first).
    const std::string& CurrentPage() const { return m_page; }
    // The context strings of the pages visited, oldest first (a page
    // shown again right after itself counts once).
    const std::vector<std::string>& History() const { return m_history; }
    const std::vector<OrderItem>& Order() const { return m_order; }
    // The text size of the pages, in per cent of the title's own.
    int ZoomPercent() const;
    // True on a page that can be ordered: any page but the home page.
    bool IsProductPage() const;
    // Puts the window where the title's player last was, at that size and
    // zoom (nothing when it was never closed or nothing is remembered).
    void RestorePlace();
    const std::vector<std::string>& MatchWords() const { return m_matchWords; }
    QPrinter& Printer() { return m_printer; }

public slots:
    void GoHome();
    void GoBack();
    void GoForward();
    void ShowHistory();
    void BrowsePrevious();
    void BrowseNext();
    void FindText();
    void NextMatch();
    void PreviousMatch();
    void ClearMatches();
    void KeywordIndex();
    void CopyText();
    void SelectAllText();
    void PrintPage();
    void PrintSetup();
    void AddToOrder();
    void ShowOrderForm();
    void HelpTopics();
    void About();
    void ZoomIn();
    void ZoomOut();
    void ZoomNormal();

private:
    struct Pane;
    enum class BarSide { None, Top, Bottom, Left, Right };
    void BuildMenus(const std::vector<struct LayoutMenu>& menus, class QMenu* into, class QMenuBar* bar, bool parentAvailable);
    void BuildButtons(const LayoutForm& form);
    void BuildKeys();
    void Connect(const std::string& name, QAction* action);
    void DropBrowseButtons();
    void PlaceBar();
    void PlacePageArea();
    void ShowContextMenu(QWidget* from, const QPoint& at);
    void AddContextMenu(QWidget* w);
    void SetZoom(int step);
    void ApplyZoom(QTextBrowser* b) const;
    bool Available(const char* action) const;
    void SavePlace() const;
    void PlacePanes();
    bool ShowPage(const TitleTopic& pageTopic, bool remember);
    void ClearPanes();
    void AddTopicPane(int number, const struct ComposedPane& composed, const TitleTopic& topic);
    void AddPicturePane(int number, const struct ComposedPane& composed, const TitleTopic& topic);
    void UpdateCommands();
    void HighlightMatches(bool show);
    bool GoToMatch(int step);
    void ShowMark(int index);
    void Report(const std::string& text);
    QTextBrowser* FocusedTextPane() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    PlayerLayout m_layout;
    const LayoutForm* m_form = nullptr;
    std::unique_ptr<TitleData> m_title;
    std::string m_titleBase;
    PlayerServices m_services;
    QPrinter m_printer;

    QWidget* m_client = nullptr;
    QWidget* m_pageArea = nullptr;
    QSize m_formSize;                               // the client area as compiled, pixels
    BarSide m_barSide = BarSide::None;
    std::map<std::string, QPushButton*> m_buttons;  // by upper-case name
    std::map<std::string, QRect> m_buttonPlaces;    // as compiled, pixels, by upper-case name
    std::map<std::string, QAction*> m_actions;      // by upper-case name
    bool m_menuBarShown = false;
    int m_zoomStep = 0;                             // into the zoom table; 0 is 100%
    PagePlan m_plan;                                // of the page shown
    std::vector<std::unique_ptr<Pane>> m_panes;
    QTextBrowser* m_lastTextPane = nullptr;

    std::string m_page;           // context string of the page topic shown
    int m_pageTopicId = 0;
    std::string m_pageTitle;
    std::vector<std::string> m_back;
    std::vector<std::string> m_forward;
    std::vector<std::string> m_history;
    std::vector<OrderItem> m_order;

    std::vector<TopicRef> m_matches;
    int m_matchAt = -1;
    std::vector<std::string> m_matchWords;
    std::string m_findText;            // the words of the last Find, offered again
    bool m_keepHighlights = false;     // Find was asked to keep them on other pages
    bool m_highlightNext = false;      // the page about to open was opened by Find or a match
    std::vector<std::pair<QTextBrowser*, QTextCursor>> m_marks;   // the page's highlights, in order
    int m_markAt = -1;                 // the one shown last
};

// The order form: the ordering instructions and the items ordered, whose
// quantities the reader changes there and which the reader can remove.
class frmOrder : public QDialog {
    Q_OBJECT
public:
    // items: the order, changed in place. canPrint: the title's player prints
    // (without, the form has no Print button).
    frmOrder(const PlayerLayout& layout, std::vector<OrderItem>& items, bool canPrint, PlayerServices services,
             QPrinter& printer, QWidget* parent);
    // The order list as text, one item a line.
    QString OrderText() const;
    // What Print prints: the instructions and the order list.
    QString PrintedText() const;

private:
    void Print();
    void Copy();
    void FillList(int current);
    void ItemChosen(int row);
    void QuantityChanged(int quantity);
    void RemoveItem();
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::vector<OrderItem>& m_items;
    class QListWidget* m_list = nullptr;
    class QSpinBox* m_quantity = nullptr;
    QPushButton* m_remove = nullptr;
    PlayerServices m_services;
    QPrinter& m_printer;
    class QTextDocument* m_printDoc = nullptr;
};

// "^P" -> Ctrl+P, "{F3}" -> F3, "+{F3}" -> Shift+F3, "%{F4}" -> Alt+F4; "" for none.
QString ShortcutText(const std::string& formShortcut);
// The access key of a caption, upper case ("Hi&story" -> 'S'), or a null character.
QChar AccessKey(const std::string& caption);
// A caption without its access-key marks ("&Home" -> "Home", "&&" -> "&").
QString PlainCaption(const std::string& caption);
