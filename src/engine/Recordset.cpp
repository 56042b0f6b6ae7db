/*
 * Forwards the calls of a record set and its fields to the cursor they share, which does the real
 * work. Forwarded calls go through Cursor(), which raises unless a cursor is present and open, so
 * the forwarding methods make no check of their own. A Field shares ownership of the cursor and
 * adds just a position, so it follows the set from row to row.
 */
#include "engine/Recordset.h"

#include "engine/CursorImpl.h"
#include "engine/DaoErrors.h"

// ---------------------------------------------------------------- Field

std::string Field::Name() const { return m_cursor->FieldName(m_index); }
Variant Field::Value() const { return m_cursor->GetValue(m_index); }

Field& Field::operator=(const Variant& value)
{
    m_cursor->SetValue(m_index, value);
    return *this;
}

// The other field's value is read first and then written like any Variant, so the two fields may
// belong to different record sets.
Field& Field::operator=(const Field& other)
{
    m_cursor->SetValue(m_index, other.Value());
    return *this;
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::Recordset(std::shared_ptr<CursorImpl> cursor) : m_cursor(std::move(cursor)) {}
Recordset::~Recordset() { Close(); }
Recordset::Recordset(Recordset&& other) noexcept = default;

Recordset& Recordset::operator=(Recordset&& other) noexcept
{
    // Close lets go of m_cursor, so a self-assignment would lose the very cursor it should keep.
    if (this != &other) {
        Close();
        m_cursor = std::move(other.m_cursor);
    }
    return *this;
}

CursorImpl& Recordset::Cursor() const
{
    if (!m_cursor)
        RaiseDaoError(ErrObjectClosed, "Object invalid or no longer set.");
    m_cursor->CheckOpen();
    return *m_cursor;
}

// Cursor() raises both when there is no cursor and when CheckOpen refuses it; either case gives
// false here.
bool Recordset::IsOpen() const
{
    try {
        Cursor();
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

void Recordset::Index(const std::string& name) { Cursor().SetIndex(name); }
std::string Recordset::Index() const { return Cursor().Index(); }
void Recordset::Seek(const std::string& comparison, const Variant& key) { Cursor().Seek(comparison, {key}); }
void Recordset::Seek(const std::string& comparison, const std::vector<Variant>& keys) { Cursor().Seek(comparison, keys); }
bool Recordset::NoMatch() const { return Cursor().NoMatch(); }

void Recordset::FindFirst(const std::string& criteria, const std::vector<Variant>& parameters)
{
    Cursor().FindFirst(criteria, parameters);
}

void Recordset::FindNext(const std::string& criteria, const std::vector<Variant>& parameters)
{
    Cursor().FindNext(criteria, parameters);
}

void Recordset::MoveFirst() { Cursor().MoveFirst(); }
void Recordset::MoveNext() { Cursor().MoveNext(); }
void Recordset::MovePrevious() { Cursor().MovePrevious(); }
void Recordset::MoveLast() { Cursor().MoveLast(); }
bool Recordset::Eof() const { return Cursor().Eof(); }
bool Recordset::Bof() const { return Cursor().Bof(); }
std::int32_t Recordset::RecordCount() const { return Cursor().RecordCount(); }

void Recordset::AddNew() { Cursor().AddNew(); }
void Recordset::Edit() { Cursor().Edit(); }
void Recordset::Update() { Cursor().Update(); }
void Recordset::CancelUpdate() { Cursor().CancelUpdate(); }
void Recordset::Delete() { Cursor().Delete(); }

RecordBookmark Recordset::Bookmark() const { return Cursor().Bookmark(); }
void Recordset::Bookmark(const RecordBookmark& bookmark) { Cursor().SetBookmark(bookmark); }
RecordBookmark Recordset::LastModified() const { return Cursor().LastModified(); }

// The name becomes a position here, once, so an unknown name raises now and not at the first use
// of the Field.
Field Recordset::Fields(const std::string& name) const { return Field(m_cursor, Cursor().FieldIndex(name)); }

Field Recordset::Fields(int index) const
{
    Cursor().FieldName(index);  // 3265 for a position the set does not have
    return Field(m_cursor, index);
}

int Recordset::FieldCount() const { return Cursor().FieldCount(); }

// Dropping the pointer makes a second Close do nothing. Fields handed out earlier still share the
// cursor and keep the object alive.
void Recordset::Close()
{
    if (m_cursor)
        m_cursor->Close();
    m_cursor.reset();
}
