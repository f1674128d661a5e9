// A shared library loaded at run time, and the look-up of its exported functions.
// This is the only place in the program that talks to the platform's loader.
#pragma once

#include <string>

namespace kamre {

class DynamicLibrary {
public:
    // The generic type of an exported function; cast it to the real signature before calling.
    using Function = void (*)();

    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library at path (UTF-8), or searches the loader's usual places when path is a
    // bare file name. Symbols are bound at once and kept local to this library. On failure the
    // object stays unloaded and error (when given) receives the loader's own text.
    bool load(const std::string& path, std::string* error = nullptr);

    // Unloads the library; functions looked up earlier must not be called afterwards.
    void unload();

    bool isLoaded() const { return m_handle != nullptr; }

    // The exported function called name, or nullptr (with the loader's text in error) when the
    // library does not export it or nothing is loaded.
    Function function(const char* name, std::string* error = nullptr) const;

private:
    void* m_handle = nullptr; // dlopen handle or HMODULE
};

} // namespace kamre
