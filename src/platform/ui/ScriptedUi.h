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
    enum class Kind { Message, OpenDialog, SaveDialog };
    struct Record {
        Kind kind;
        MessageRequest message;
        FileDialogRequest dialog;
    };

    MsgResult ShowMessage(const MessageRequest& request) override;
    std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
    std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
    void Beep() override { ++m_beeps; }
    void SetBusyCursor(bool busy) override { m_busyChanges.push_back(busy); }

    void QueueAnswer(MsgResult answer) { m_answers.push_back(answer); }
    // nothing = the user cancels
    void QueueFile(std::optional<std::string> path) { m_files.push_back(std::move(path)); }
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
    std::vector<bool> m_busyChanges;
    int m_beeps = 0;
    int m_unanswered = 0;
};

// Installs a fresh scripted service and gives it (owned by the UI seam).
ScriptedUi& InstallScriptedUi();
