#pragma once
// The one place through which the program shows message boxes and file
// dialogs, beeps and shows the hourglass. The Qt implementation shows real
// dialogs; the scripted one (tests) records each request and answers it from
// a queue. Nothing else calls QMessageBox or QFileDialog.
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK, Cancel, Yes, No };

struct MessageRequest {
    std::string text;
    std::string caption;  // "" for a message without a caption of its own
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    // The button Enter presses: 1 the first (OK, Yes), 2 the second (Cancel, No).
    int defaultButton = 1;
};

// Common dialog option flags the system uses.
enum FileDialogFlags : int {
    DlgOverwritePrompt = 2,
    DlgHideReadOnly = 4,
    DlgPathMustExist = 2048,
    DlgFileMustExist = 4096,
};

struct FileDialogRequest {
    std::string filter;      // "Picture Files (*.BMP;*.DIB)|*.BMP;*.DIB"
    std::string initialDir;  // Windows text, relative to the current directory when not full; "" for none
    std::string fileName;    // starting file name (Windows text), "" for none
    std::vector<std::string> places;  // folders offered beside the drives (Windows text)
    int flags = 0;
    bool picturePreview = false;  // shows the chosen file's picture beside the list, where the dialog can
};

// A font as the font chooser offers and gives it.
struct FontChoice {
    std::string family;
    double points = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontChoice&) const = default;
};

struct RgbColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RgbColour&) const = default;
};

class UiService {
public:
    virtual ~UiService() = default;
    virtual MsgResult ShowMessage(const MessageRequest& request) = 0;
    // The chosen full path as Windows text, or nothing when the user cancelled.
    virtual std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) = 0;
    virtual void Beep() = 0;
    // The hourglass over the whole screen while busy.
    virtual void SetBusyCursor(bool busy) = 0;
    // The font and colour choosers, starting at current; nothing when the
    // user cancelled (a service without choosers always cancels).
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& /*current*/) { return std::nullopt; }
    virtual std::optional<RgbColour> ChooseColour(const RgbColour& /*current*/) { return std::nullopt; }
};

// The installed service (a scripted one until the program installs its own).
UiService& Ui();
void SetUi(std::unique_ptr<UiService> service);

MsgResult MsgBox(const std::string& text, const std::string& caption, MsgButtons buttons = MsgButtons::OK,
                 MsgIcon icon = MsgIcon::None, int defaultButton = 1);

// Splits "Name (*.A;*.B)|*.A;*.B|..." into (description, patterns) pairs.
struct FilterEntry {
    std::string description;
    std::string patterns;  // "*.A;*.B"
};
std::vector<FilterEntry> ParseFileFilter(const std::string& filter);
// True when a file name matches one of the ";"-separated patterns, ignoring case.
bool MatchesFilterPatterns(const std::string& fileName, const std::string& patterns);
