// Design-time settings store of a control.
#include "widgets/PropertyStore.h"

namespace kamre {

// Settings are looked up by exact key in an ordered map, which is why keys() comes out sorted. An
// absent key stands for whatever default the caller passes, and write() relies on this by keeping
// no entry for a default value.
std::int32_t PropertyStore::read(std::string_view key, std::int32_t defaultValue) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? defaultValue : it->second;
}

void PropertyStore::write(std::string_view key, std::int32_t value, std::int32_t defaultValue)
{
    if (value == defaultValue) {
        // Without the erase, an old 7 would survive writing the default 4, and the next read would
        // return 7.
        const auto it = m_entries.find(key);
        if (it != m_entries.end()) m_entries.erase(it);
        return;
    }
    set(key, value);
}

void PropertyStore::set(std::string_view key, std::int32_t value)
{
    // The lookup takes the view directly; a std::string is built just for a new entry.
    const auto it = m_entries.find(key);
    if (it != m_entries.end())
        it->second = value;
    else
        m_entries.emplace(std::string(key), value);
}

bool PropertyStore::contains(std::string_view key) const
{
    return m_entries.find(key) != m_entries.end();
}

std::vector<std::string> PropertyStore::keys() const
{
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries) result.push_back(entry.first);
    return result;
}

} // namespace kamre
