/*
 * Turns an entry macro string into a page plan. SplitMacros cuts the string into items, ParseMacro
 * breaks an item into name and arguments, and PlanPage checks the arguments and stores them by
 * pane number. Items take effect in string order, so a later macro overwrites what an earlier one
 * of the same name set for the same pane. An item that is rejected adds a message to the plan's
 * problems, and the items after it are still read. The number helpers return an empty optional for
 * unusable text, which keeps 0 apart from "no number".
 */
#include "pagelayout/EntryMacros.h"

#include "platform/TextCase.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

std::optional<long> Integer(const std::string& text)
{
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return v;
}

std::optional<double> Percent(const std::string& text)
{
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return std::nullopt;
    char* end = nullptr;
    // Overflow needs no errno test here: strtod then returns an infinity, which the range test
    // rejects. Both 0 and 100 are accepted.
    const double v = std::strtod(t.c_str(), &end);
    if (*end != '\0' || v < 0 || v > 100)
        return std::nullopt;
    return v;
}

std::string Unquoted(const std::string& text)
{
    std::string t = TrimBlanks(text);
    // Either opening mark pairs with either closing mark, so `ctx' and "ctx" both give ctx. The
    // size test keeps a lone quote from counting as both ends. Blanks inside the quotes are kept.
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '`') && (t.back() == '"' || t.back() == '\''))
        t = t.substr(1, t.size() - 2);
    return t;
}

}  // namespace

std::vector<std::string> SplitMacros(const std::string& macros)
{
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    bool quoted = false;
    for (char c : macros) {
        // Quote marks stay in the item, since ParseMacro needs them again to find the commas. A
        // stray ")" leaves depth at 0; a negative depth would stop later semicolons from
        // splitting.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')' && depth > 0)
            --depth;
        if (c == ';' && depth == 0 && !quoted) {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no semicolon after it. An empty string therefore gives one empty item,
    // which PlanPage skips.
    items.push_back(item);
    return items;
}

std::optional<Macro> ParseMacro(const std::string& text)
{
    Macro m;
    m.text = TrimBlanks(text);
    const std::size_t open = m.text.find('(');
    // Without a "(" open is npos, and substr then takes the whole text as the name.
    m.name = TrimBlanks(m.text.substr(0, open));
    if (m.name.empty())
        return std::nullopt;
    for (char c : m.name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return std::nullopt;
    if (open == std::string::npos)
        return m;
    if (m.text.back() != ')')
        return std::nullopt;
    // The ")" at the end lies after open, so the length cannot go below zero: "F(1)" has size 4
    // and open 1, which leaves one character.
    const std::string inner = m.text.substr(open + 1, m.text.size() - open - 2);
    // "F()" has no arguments, whereas "F(,)" goes through the loop and gets two empty ones.
    if (TrimBlanks(inner).empty())
        return m;
    std::string arg;
    bool quoted = false;
    int depth = 0;
    for (char c : inner) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
        if (c == ',' && !quoted && depth == 0) {
            m.arguments.push_back(TrimBlanks(arg));
            arg.clear();
        } else {
            arg += c;
        }
    }
    m.arguments.push_back(TrimBlanks(arg));
    return m;
}

std::optional<std::uint32_t> ParseColor(const std::string& text)
{
    std::string t = TrimBlanks(text);
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        t = t.substr(2);
        if (!t.empty() && t.back() == '&')
            t.pop_back();
        // strtoul would read empty text as 0, turning "&H" into black. Eight digits at most keep
        // the value within 32 bits.
        if (t.empty() || t.size() > 8)
            return std::nullopt;
        char* end = nullptr;
        const unsigned long v = std::strtoul(t.c_str(), &end, 16);
        if (*end != '\0')
            return std::nullopt;
        // The top byte is dropped: "&H800080FF" gives 0x0080FF.
        return static_cast<std::uint32_t>(v & 0xFFFFFF);
    }
    const std::optional<long> v = Integer(t);
    if (!v || *v < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(*v & 0xFFFFFF);
}

PagePlan PlanPage(const std::string& macros)
{
    PagePlan plan;
    auto bad = [&plan](const Macro& m) { plan.problems.push_back("Wrong arguments: " + m.text); };
    auto pane = [](const std::string& arg) -> std::optional<int> {
        const std::optional<long> n = Integer(arg);
        if (!n || *n < 1 || *n > 9)
            return std::nullopt;
        return static_cast<int>(*n);
    };
    for (const std::string& raw : SplitMacros(macros)) {
        const std::string item = TrimBlanks(raw);
        if (item.empty())
            continue;
        // Taken before ParseMacro, which would refuse "@" as a character of a name.
        if (item[0] == '@') {
            plan.ownerPage = TrimBlanks(item.substr(1));
            continue;
        }
        const std::optional<Macro> m = ParseMacro(item);
        if (!m) {
            plan.problems.push_back("Unknown macro: " + item);
            continue;
        }
        const std::string name = UpperCase(m->name);
        // Read ahead for every macro; n is also empty when the first argument is no pane number
        // from 1 to 9, and each branch decides whether that matters.
        const std::optional<int> n = m->arguments.empty() ? std::nullopt : pane(m->arguments[0]);
        if (name == "MASTERPANE") {
            if (m->arguments.size() != 1 || !n)
                bad(*m);
            else
                plan.masterPane = *n;
        } else if (name == "PANEWINDOW") {
            if (m->arguments.size() != 5 || !n) {
                bad(*m);
                continue;
            }
            const auto l = Percent(m->arguments[1]), t = Percent(m->arguments[2]), w = Percent(m->arguments[3]),
                       h = Percent(m->arguments[4]);
            // All four numbers are checked before the map is touched, so a rejected PaneWindow
            // neither creates a pane nor changes half of one.
            if (!l || !t || !w || !h) {
                bad(*m);
                continue;
            }
            PanePlan& p = plan.panes[*n];
            p.placed = true;
            p.left = *l;
            p.top = *t;
            p.width = *w;
            p.height = *h;
        } else if (name == "PANECOLORS") {
            if (m->arguments.size() != 3 || !n) {
                bad(*m);
                continue;
            }
            // Indexing creates the pane with its defaults if needed, so PaneColors may come before
            // PaneWindow. An unreadable colour leaves that field empty and adds no problem.
            PanePlan& p = plan.panes[*n];
            p.nsrColor = ParseColor(m->arguments[1]);
            p.srColor = ParseColor(m->arguments[2]);
        } else if (name == "PANETOPIC") {
            if (m->arguments.size() != 2 || !n) {
                bad(*m);
                continue;
            }
            plan.panes[*n].topic = Unquoted(m->arguments[1]);
        } else {
            plan.problems.push_back("Unknown macro: " + m->text);
        }
    }
    // Indexing alone creates the entry. It has to follow the loop, because a MasterPane item can
    // still change the number.
    plan.panes[plan.masterPane];
    return plan;
}
