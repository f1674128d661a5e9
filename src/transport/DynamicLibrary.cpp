// Run-time loading through dlopen/dlsym on POSIX systems and LoadLibraryW/GetProcAddress on
// Windows.
#include "transport/DynamicLibrary.h"

#include <utility>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kamre {

namespace {

void setError(std::string* error, std::string text)
{
    if (error) *error = std::move(text);
}

#ifdef _WIN32

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrow(const wchar_t* wide, int length)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// The system's text for the calling thread's last error, without the trailing line break.
std::string lastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? narrow(buffer, static_cast<int>(length)) : std::string();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty()) text = "error " + std::to_string(code);
    return text;
}

#else

std::string lastErrorText()
{
    const char* text = dlerror();
    return text ? std::string(text) : std::string("unknown loader error");
}

#endif

} // namespace

DynamicLibrary::~DynamicLibrary()
{
    unload();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

bool DynamicLibrary::load(const std::string& path, std::string* error)
{
    unload();
    if (path.empty()) {
        setError(error, "no library name given");
        return false;
    }
#ifdef _WIN32
    // No "missing disk" or "entry point not found" pop-ups: failures come back as text.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryW(widen(path).c_str());
    if (!module) setError(error, lastErrorText());
    SetThreadErrorMode(previousMode, nullptr);
    m_handle = reinterpret_cast<void*>(module);
#else
    dlerror(); // forget any earlier error
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) setError(error, lastErrorText());
#endif
    return m_handle != nullptr;
}

void DynamicLibrary::unload()
{
    if (!m_handle) return;
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(m_handle));
#else
    dlclose(m_handle);
#endif
    m_handle = nullptr;
}

DynamicLibrary::Function DynamicLibrary::function(const char* name, std::string* error) const
{
    if (!m_handle) {
        setError(error, "no library loaded");
        return nullptr;
    }
#ifdef _WIN32
    const FARPROC address = GetProcAddress(reinterpret_cast<HMODULE>(m_handle), name);
    if (!address) {
        setError(error, lastErrorText());
        return nullptr;
    }
    // Between function pointer types; the caller casts back to the real signature.
    return reinterpret_cast<Function>(address);
#else
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address) {
        // A null address with no error would be an exported null symbol: useless here too.
        const char* text = dlerror();
        setError(error, text ? std::string(text) : std::string(name) + ": symbol is null");
        return nullptr;
    }
    // POSIX guarantees that a function's address survives the trip through void*.
    return reinterpret_cast<Function>(address);
#endif
}

} // namespace kamre
