#pragma once
// Whether rows of some tables of the open title may have changed since a view
// last read them: set by every edit, undo and redo that changed a row of one
// of them, and by opening the title (again). A view keeps what it read from
// those tables (the keywords of the title, its groups) until then, instead of
// reading them again each time it shows a page.
#include <cstdint>
#include <string>
#include <vector>

class OpenTitle;

class TableWatch {
public:
    TableWatch(OpenTitle& title, std::vector<std::string> tables);
    ~TableWatch();
    TableWatch(const TableWatch&) = delete;
    TableWatch& operator=(const TableWatch&) = delete;

    bool Stale() const;
    // What the view holds is as the tables are now.
    void Fresh();

private:
    OpenTitle& m_title;
    std::vector<std::string> m_tables;
    int m_listener = 0;
    bool m_changed = true;
    std::uint64_t m_openSerial = 0;
};
