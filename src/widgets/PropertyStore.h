// A control's store of design-time settings: named whole numbers that its container keeps for
// it between runs, written only where they differ from the control's defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kamre {

class PropertyStore {
public:
    // The stored value under key, or defaultValue when the store has no entry for it.
    std::int32_t read(std::string_view key, std::int32_t defaultValue) const;

    // Stores value under key when it differs from defaultValue; a value equal to its default
    // leaves no entry (an older entry under that key is removed), so reading gives the default.
    void write(std::string_view key, std::int32_t value, std::int32_t defaultValue);

    // Stores value under key unconditionally, as a container does when it loads saved settings.
    void set(std::string_view key, std::int32_t value);

    bool contains(std::string_view key) const;
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    std::vector<std::string> keys() const; // in ascending order

    bool operator==(const PropertyStore&) const = default;

private:
    std::map<std::string, std::int32_t, std::less<>> m_entries;
};

} // namespace kamre
