#pragma once
// What a routine below the windows gives its caller instead of showing a
// message: nothing when it worked, else the message that says why not. The
// caller decides how to show it (a message box, standard error, a test's
// list). Notices are messages a long routine has while it goes on; its
// caller hands it the way to show them, so that they come when they happen.
#include "platform/ui/UiService.h"

#include <functional>
#include <optional>
#include <string>

class Outcome {
public:
    Outcome() = default;
    static Outcome Failed(std::string text, std::string caption, MsgIcon icon = MsgIcon::Exclamation)
    {
        Outcome o;
        o.m_failure = MessageRequest{std::move(text), std::move(caption), MsgButtons::OK, icon};
        return o;
    }
    // A failure whose message the routine has handed on already (a notice).
    static Outcome FailedSilently()
    {
        Outcome o;
        o.m_silent = true;
        return o;
    }
    bool Ok() const { return !m_failure && !m_silent; }
    const std::optional<MessageRequest>& Failure() const { return m_failure; }

private:
    std::optional<MessageRequest> m_failure;
    bool m_silent = false;
};

using Notify = std::function<void(const MessageRequest&)>;

// Shows a message through the UI service, as the windows do.
void ShowMessage(const MessageRequest& message);

// Shows the outcome's message, if any, through the UI service; gives Ok().
bool ShowOutcome(const Outcome& outcome);
