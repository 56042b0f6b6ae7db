/*
 * Records each request first and then answers it from the queue for its kind, so a test can fill
 * the queues beforehand and inspect the records afterwards. Answers are used up in the order they
 * were queued.
 */
#include "platform/ui/ScriptedUi.h"

MsgResult ScriptedUi::ShowMessage(const MessageRequest& request)
{
    m_records.push_back({Kind::Message, request, {}});
    // Runs before the queue is looked at, so the hook can still queue the answer to this very
    // message.
    if (onMessage)
        onMessage(request);
    if (!m_answers.empty()) {
        // Given back as queued, without a check that the request's buttons offer it.
        const MsgResult r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    ++m_unanswered;
    return (request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel) ? MsgResult::Yes : MsgResult::OK;
}

// Open and save dialogs draw on this same queue, so paths must be queued in the order the dialogs
// appear. A queued nothing and an empty queue both read as a cancel.
std::optional<std::string> ScriptedUi::NextFile()
{
    if (m_files.empty())
        return std::nullopt;
    auto f = m_files.front();
    m_files.pop_front();
    return f;
}

std::optional<std::string> ScriptedUi::ShowOpenDialog(const FileDialogRequest& request)
{
    m_records.push_back({Kind::OpenDialog, {}, request});
    return NextFile();
}

std::optional<std::string> ScriptedUi::ShowSaveDialog(const FileDialogRequest& request)
{
    m_records.push_back({Kind::SaveDialog, {}, request});
    return NextFile();
}

std::optional<FontChoice> ScriptedUi::ChooseFont(const FontChoice& current)
{
    m_records.push_back({Kind::FontDialog, {}, {}, current, {}});
    if (m_fonts.empty())
        return std::nullopt;
    auto f = m_fonts.front();
    m_fonts.pop_front();
    return f;
}

std::optional<RgbColour> ScriptedUi::ChooseColour(const RgbColour& current)
{
    m_records.push_back({Kind::ColourDialog, {}, {}, {}, current});
    if (m_colours.empty())
        return std::nullopt;
    auto c = m_colours.front();
    m_colours.pop_front();
    return c;
}

// Gives copies, which stay usable after clear() or further requests.
std::vector<MessageRequest> ScriptedUi::messages() const
{
    std::vector<MessageRequest> out;
    for (const Record& r : m_records)
        if (r.kind == Kind::Message)
            out.push_back(r.message);
    return out;
}

// Resets records, queues and counters; the onMessage hook stays set.
void ScriptedUi::clear()
{
    m_records.clear();
    m_answers.clear();
    m_files.clear();
    m_fonts.clear();
    m_colours.clear();
    m_busyChanges.clear();
    m_beeps = 0;
    m_unanswered = 0;
}

ScriptedUi& InstallScriptedUi()
{
    auto ui = std::make_unique<ScriptedUi>();
    // Taken before ownership moves to the UI seam; valid until SetUi installs another service.
    ScriptedUi& ref = *ui;
    SetUi(std::move(ui));
    return ref;
}
