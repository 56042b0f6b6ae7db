#pragma once
// The progress routines that long database work and the title build report
// through. They keep no state apart from the display: the program installs
// its progress window, tests and tools without windows use the recording one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // Loads and shows the window centred on the screen (or keeps it where it is when shown).
    virtual void Show() = 0;
    virtual void MakeTopmost() = 0;
    // Sets the action text and draws it at once.
    virtual void SetActionText(const std::string& text) = 0;
    virtual void SetBarVisible(bool visible) = 0;
    virtual void SetMaximum(double maximum) = 0;
    virtual double Maximum() const = 0;
    virtual void SetValue(double value) = 0;
    virtual double Value() const = 0;
    // Unloads the window and lets pending events through once.
    virtual void Close() = 0;
    virtual bool IsShown() const = 0;
};

// Remembers what a progress window would show, and the history of it.
class RecordingProgress : public ProgressDisplay {
public:
    struct Event {
        enum Kind { Open, Action, Value, Close } kind;
        std::string text;
        double number = 0;  // Open: the maximum set after it; Value: the value
    };
    void Show() override;
    void MakeTopmost() override { m_topmost = true; }
    void SetActionText(const std::string& text) override;
    void SetBarVisible(bool visible) override { m_barVisible = visible; }
    void SetMaximum(double maximum) override;
    double Maximum() const override { return m_max; }
    void SetValue(double value) override;
    double Value() const override { return m_value; }
    void Close() override;
    bool IsShown() const override { return m_shown; }

    const std::vector<Event>& events() const { return m_events; }
    const std::string& action() const { return m_action; }
    bool topmost() const { return m_topmost; }
    bool barVisible() const { return m_barVisible; }

private:
    std::vector<Event> m_events;
    std::string m_action;
    double m_max = 100;
    double m_value = 0;
    bool m_shown = false;
    bool m_topmost = false;
    bool m_barVisible = true;
};

void SetProgressDisplay(std::unique_ptr<ProgressDisplay> display);
ProgressDisplay& CurrentProgressDisplay();
// Installs a fresh recording display and gives it.
RecordingProgress& InstallRecordingProgress();

// Shows the window topmost with an empty action, maximum (1 when 0 or less), value 0.
void OpenProgress(std::int32_t maximum);
void ShowProgressAction(const std::string& text);
// Advances the bar by steps, never past its maximum.
void StepProgress(std::int32_t steps);
void CloseProgress();
