/*
 * Keeps one factory per page in a map that lives as long as the program, with the welcome page
 * built in as a fallback.
 */
#include "app/PageRegistry.h"

#include "app/frmStart.h"

#include <map>

namespace {

std::map<PageId, PageFactory>& Factories()
{
    static std::map<PageId, PageFactory> factories;
    return factories;
}

}  // namespace

void RegisterPage(PageId id, PageFactory factory) { Factories()[id] = std::move(factory); }

void ClearPageRegistry() { Factories().clear(); }

QWidget* CreatePage(PageId id, QWidget* parent)
{
    const auto it = Factories().find(id);
    // A page registered with an empty function counts as unregistered, since calling an empty
    // std::function would throw.
    if (it != Factories().end() && it->second)
        return it->second(parent);
    if (id == PageId::Start)
        return new frmStart;
    return nullptr;
}
