/*
 * Keeps the one installed progress display and drives it through free functions, while the
 * recording display logs what it is told as events. The first use without an installed display
 * creates a recording one. Position and maximum live in the display, so StepProgress reads them
 * back; OpenProgress therefore has to come first to reset them.
 */
#include "platform/ui/Progress.h"

namespace {

std::unique_ptr<ProgressDisplay>& Installed()
{
    static std::unique_ptr<ProgressDisplay> display;
    return display;
}

}  // namespace

void RecordingProgress::Show()
{
    m_shown = true;
    m_events.push_back({Event::Open, {}, 0});
}

void RecordingProgress::SetActionText(const std::string& text)
{
    m_action = text;
    m_events.push_back({Event::Action, text, 0});
}

// Logs no event of its own: the number goes into the latest Open event, found by searching
// backwards. Before any opening only the stored maximum changes.
void RecordingProgress::SetMaximum(double maximum)
{
    m_max = maximum;
    // The maximum belongs to the latest opening (OpenProgress clears the action text first).
    for (auto e = m_events.rbegin(); e != m_events.rend(); ++e)
        if (e->kind == Event::Open) {
            e->number = maximum;
            break;
        }
}

void RecordingProgress::SetValue(double value)
{
    m_value = value;
    m_events.push_back({Event::Value, {}, value});
}

void RecordingProgress::Close()
{
    m_shown = false;
    m_events.push_back({Event::Close, {}, 0});
}

// Destroys the display installed before, so references to it must not be used afterwards.
void SetProgressDisplay(std::unique_ptr<ProgressDisplay> display) { Installed() = std::move(display); }

ProgressDisplay& CurrentProgressDisplay()
{
    if (!Installed())
        Installed() = std::make_unique<RecordingProgress>();
    return *Installed();
}

RecordingProgress& InstallRecordingProgress()
{
    auto rec = std::make_unique<RecordingProgress>();
    // Taken before the pointer is moved away; the object itself stays in place, so the reference
    // holds until another display is installed.
    RecordingProgress& ref = *rec;
    SetProgressDisplay(std::move(rec));
    return ref;
}

void OpenProgress(std::int32_t maximum)
{
    ProgressDisplay& d = CurrentProgressDisplay();
    d.Show();
    d.SetActionText("");
    d.MakeTopmost();
    d.SetMaximum(maximum > 0 ? maximum : 1);
    d.SetValue(0);
}

void ShowProgressAction(const std::string& text) { CurrentProgressDisplay().SetActionText(text); }

void StepProgress(std::int32_t steps)
{
    ProgressDisplay& d = CurrentProgressDisplay();
    d.SetBarVisible(true);
    const double max = d.Maximum();
    const double value = d.Value();
    // With maximum 10 and value 8, a step of 5 would reach 13, so the bar is set to 10.
    if (max > value + steps)
        d.SetValue(value + steps);
    else
        d.SetValue(max);
}

void CloseProgress() { CurrentProgressDisplay().Close(); }
