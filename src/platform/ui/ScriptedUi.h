#pragma once
// The UI service of tests: records every request and answers from queues.
// A message with no queued answer gets its first button (OK or Yes) and is
// counted as unanswered; a file dialog with none is cancelled.
#include "platform/ui/UiService.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedUi : public UiService {
public:
    enum class Kind { Message, OpenDialog, SaveDialog, FontDialog, ColourDialog };
    struct Record {
        Kind kind;
        MessageRequest message;
        FileDialogRequest dialog;
        FontChoice font = {};      // the font a font chooser started at
        RgbColour colour = {};     // the colour a colour chooser started at
    };

    MsgResult ShowMessage(const MessageRequest& request) override;
    std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
    std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
    void Beep() override { ++m_beeps; }
    void SetBusyCursor(bool busy) override { m_busyChanges.push_back(busy); }
    // A chooser with no queued answer is cancelled.
    std::optional<FontChoice> ChooseFont(const FontChoice& current) override;
    std::optional<RgbColour> ChooseColour(const RgbColour& current) override;

    void QueueAnswer(MsgResult answer) { m_answers.push_back(answer); }
    // nothing = the user cancels
    void QueueFile(std::optional<std::string> path) { m_files.push_back(std::move(path)); }
    void QueueFont(std::optional<FontChoice> font) { m_fonts.push_back(std::move(font)); }
    void QueueColour(std::optional<RgbColour> colour) { m_colours.push_back(colour); }
    // Called for each message before it is answered (a test may act there).
    std::function<void(const MessageRequest&)> onMessage;

    const std::vector<Record>& records() const { return m_records; }
    std::vector<MessageRequest> messages() const;
    int beeps() const { return m_beeps; }
    int unanswered() const { return m_unanswered; }
    const std::vector<bool>& busyChanges() const { return m_busyChanges; }
    void clear();

private:
    std::optional<std::string> NextFile();

    std::vector<Record> m_records;
    std::deque<MsgResult> m_answers;
    std::deque<std::optional<std::string>> m_files;
    std::deque<std::optional<FontChoice>> m_fonts;
    std::deque<std::optional<RgbColour>> m_colours;
    std::vector<bool> m_busyChanges;
    int m_beeps = 0;
    int m_unanswered = 0;
};

// Installs a fresh scripted service and gives it (owned by the UI seam).
ScriptedUi& InstallScriptedUi();
