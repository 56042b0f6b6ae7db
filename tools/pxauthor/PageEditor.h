#pragma once
// The page editor: the current page composed as the player shows it (its
// panes in their places and colours, from the entry macros the build writes
// for it), each text pane edited in place as rich text, with its
// non-scrolling paragraphs at its top in their own colour, and each picture
// pane showing its picture with Change Picture.... Typed text is committed
// (one "Typing" edit per pane) when the pane loses the focus, when the page
// changes, and after a second without typing.
#include "pagelayout/EntryMacros.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class OpenTitle;
class Outcome;
class PicturePane;
class QLabel;
class QMenu;
class QTextEdit;

class PageEditor : public QWidget {
    Q_OBJECT
public:
    explicit PageEditor(OpenTitle& title, QWidget* parent = nullptr);
    // Shows the page (0: none) as the project holds it, after committing typing.
    void ShowPage(std::int32_t pageId);
    std::int32_t PageId() const { return m_pageId; }
    // Commits the typed text of every changed pane; false when an edit was refused (its message shown).
    bool CommitTyping();
    QTextEdit* FirstTextPane() const;
    // Bold on or off at the cursor of the focused text pane.
    void ToggleBold();
    // The area the panes are composed in.
    QWidget* PageArea() const { return m_area; }
    // True when the page shown has a picture pane.
    bool HasPicturePane() const;
    // Change Picture... on the picture pane of that Page Index: a file
    // dialog, then the picture set as one edit (a refusal shown with its
    // reason). False when nothing was changed.
    bool ChangePicture(int pageIndex);

public slots:
    // Change Picture... on the picture pane with the focus, else the page's first.
    void ChangeFocusedPicture();

signals:
    void Edited();
    void PageShown();
    // Ctrl+click on a jump in a text pane: the target's context string.
    void JumpFollowed(const QString& context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TextPane {
        QTextEdit* Edit = nullptr;
        std::int32_t TopicId = 0;
        bool Changed = false;
    };
    void KeepRefusedTyping(TextPane& pane, const std::string& typed, const Outcome& refusal);
    struct PlacedPane {
        int Number = 0;
        int PageIndex = 0;
        QWidget* Frame = nullptr;
        PicturePane* Picture = nullptr;
    };
    void ClearPanes();
    void PlacePanes();
    std::string TitleFolder() const;

    OpenTitle& m_title;
    QLabel* m_heading;
    QWidget* m_area;
    std::int32_t m_pageId = 0;
    PagePlan m_plan;
    std::vector<TextPane> m_textPanes;
    std::vector<PlacedPane> m_placed;
    QTimer m_idle;
    bool m_rebuilding = false;
};

// The Page menu's Change Picture..., enabled while the page shown has a picture pane.
void AddPictureActions(QMenu* pageMenu, PageEditor* editor, const OpenTitle& title);

// What Change Picture... offers in its file dialog.
inline constexpr const char* kPictureFilter =
    "Picture Files (*.BMP;*.PNG;*.JPG;*.JPEG;*.GIF)|*.BMP;*.PNG;*.JPG;*.JPEG;*.GIF";
