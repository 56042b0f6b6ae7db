/*
 * Tells a view whether its cached rows may be out of date, from a row listener and the title's
 * open serial.
 */
#include "authoring/TableWatch.h"

#include "authoring/OpenTitle.h"

#include <algorithm>

TableWatch::TableWatch(OpenTitle& title, std::vector<std::string> tables) : m_title(title), m_tables(std::move(tables))
{
    // The callback holds this, so the destructor has to remove it before the object goes.
    m_listener = m_title.AddRowsListener([this](const ChangeSet& changes) {
        for (const TableChange& change : changes.Tables)
            if (std::find(m_tables.begin(), m_tables.end(), change.Table) != m_tables.end())
                m_changed = true;
    });
}

TableWatch::~TableWatch()
{
    m_title.RemoveRowsListener(m_listener);
}

bool TableWatch::Stale() const
{
    return m_changed || m_openSerial != m_title.OpenSerial();
}

void TableWatch::Fresh()
{
    m_changed = false;
    m_openSerial = m_title.OpenSerial();
}
