/*
 * Holds the installed UI service and passes messages and outcomes on to it, and separately parses
 * and matches the filter strings of file dialogs. The first request without an installed service
 * creates a scripted one, so callers never meet a null service.
 */
#include "platform/ui/UiService.h"

#include "platform/ui/Outcome.h"

#include "platform/ui/ScriptedUi.h"
#include "platform/TextCase.h"

namespace {

std::unique_ptr<UiService>& Installed()
{
    static std::unique_ptr<UiService> service;
    return service;
}

bool WildMatch(const char* pat, const char* s)
{
    for (; *pat; ++pat, ++s) {
        if (*pat == '*') {
            // Tries the rest of the pattern at every tail of s, the empty one included. For "*.b"
            // on "a.b.b" the tail ".b.b" fails with text left over, then ".b" matches.
            for (const char* t = s;; ++t) {
                if (WildMatch(pat + 1, t))
                    return true;
                if (!*t)
                    return false;
            }
        }
        // Tested before the '?' case, so '?' needs a real character.
        if (!*s)
            return false;
        if (*pat != '?' && UpperChar(*pat) != UpperChar(*s))
            return false;
    }
    return *s == 0;
}

}  // namespace

UiService& Ui()
{
    if (!Installed())
        Installed() = std::make_unique<ScriptedUi>();
    return *Installed();
}

// Destroys the previous service; a reference got earlier from Ui() ends with it.
void SetUi(std::unique_ptr<UiService> service) { Installed() = std::move(service); }

MsgResult MsgBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon, int defaultButton)
{
    return Ui().ShowMessage(MessageRequest{text, caption, buttons, icon, defaultButton});
}

std::vector<FilterEntry> ParseFileFilter(const std::string& filter)
{
    std::vector<FilterEntry> out;
    size_t pos = 0;
    while (pos < filter.size()) {
        size_t bar = filter.find('|', pos);
        const std::string desc = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        // A last piece without a partner serves as both description and patterns: "A|*.a|B" gives
        // ("A", "*.a") and ("B", "B"). A trailing bar adds no entry, as pos then equals the size.
        if (bar == std::string::npos) {
            out.push_back({desc, desc});
            break;
        }
        size_t next = filter.find('|', bar + 1);
        const std::string pats = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        out.push_back({desc, pats});
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return out;
}

bool MatchesFilterPatterns(const std::string& fileName, const std::string& patterns)
{
    size_t pos = 0;
    while (pos <= patterns.size()) {
        size_t end = patterns.find(';', pos);
        if (end == std::string::npos)
            end = patterns.size();
        std::string pat = patterns.substr(pos, end - pos);
        // Spaces after a separator are dropped, so "*.A; *.B" works; spaces at the end of a
        // pattern stay part of it.
        while (!pat.empty() && pat.front() == ' ')
            pat.erase(pat.begin());
        // An empty pattern, as from "*.A;" or an empty list, is skipped and matches nothing.
        if (!pat.empty() && WildMatch(pat.c_str(), fileName.c_str()))
            return true;
        pos = end + 1;
    }
    return false;
}

void ShowMessage(const MessageRequest& message) { Ui().ShowMessage(message); }

bool ShowOutcome(const Outcome& outcome)
{
    // A silent failure has no message here, so nothing is shown, yet the result is still false.
    if (outcome.Failure())
        ShowMessage(*outcome.Failure());
    return outcome.Ok();
}
