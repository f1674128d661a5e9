// The layering of src/: which folder may include which. The table below is the architecture;
// every `#include "folder/..."` under src/ is held against it, and every folder's CMakeLists.txt
// must link exactly the project libraries of the folders its files include.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FolderSet = std::set<std::string>;

// Folder -> the folders its files may include (besides itself). Bottom to top.
const std::map<std::string, FolderSet>& allowedIncludes()
{
    // clang-format off
    static const std::map<std::string, FolderSet> table = {
        {"util",        {}},
        {"files",       {}},
        {"host",        {}},
        {"state",       {}},
        {"device",      {"state", "host", "util"}},
        {"transport",   {"device", "state", "util"}},
        {"sim",         {"device", "state", "util"}},
        {"display",     {"files", "state", "util"}},
        {"panel",       {"device", "state", "util"}},
        {"measure",     {"panel", "state", "util"}},
        {"analysis",    {"measure", "panel", "state", "util"}},
        {"setup",       {"files", "state", "util"}},
        {"calibration", {"device", "files", "measure", "state", "host", "util"}},
        {"export",      {"analysis", "files", "measure", "panel", "state", "util"}},
        {"acquisition", {"analysis", "calibration", "measure", "panel", "device", "state", "host", "util"}},
        {"frontpanel",  {"acquisition", "analysis", "calibration", "measure", "panel", "setup", "device", "host", "state"}},
        {"remote",      {"frontpanel", "acquisition", "analysis", "display", "panel", "state", "util"}},
        {"widgets",     {"util"}},
        {"windows",     {"frontpanel", "acquisition", "analysis", "display", "measure", "panel", "setup", "calibration",
                         "export", "widgets", "device", "files", "host", "state", "util"}},
        {"app",         {"windows", "frontpanel", "remote", "transport", "sim", "device", "files", "host",
                         "state", "util"}},
    };
    // clang-format on
    return table;
}

struct Include {
    std::string file; // relative to src/
    int line = 0;
    std::string from, to;
};

// Every `#include "a/b.h"` of the C++ files under root (the src/ folder).
std::vector<Include> projectIncludes(const fs::path& root)
{
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const fs::path rel = fs::relative(entry.path(), root);
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, includeLine))
                found.push_back({rel.generic_string(), n, rel.begin()->string(), m[1].str()});
        }
    }
    return found;
}

// The includes under root that the table does not allow, one line each.
std::vector<std::string> forbiddenIncludes(const fs::path& root,
                                           const std::map<std::string, FolderSet>& table)
{
    std::vector<std::string> bad;
    for (const Include& i : projectIncludes(root)) {
        if (i.from == i.to) continue;
        const auto allowed = table.find(i.from);
        if (allowed == table.end() || !allowed->second.count(i.to))
            bad.push_back(i.file + ":" + std::to_string(i.line) + " includes " + i.to + "/");
    }
    return bad;
}

// The folders whose libraries a folder's CMakeLists.txt names: kamre_<folder>, and kamre_host_qt,
// kamre_host_headless and kamre_host_system for host.
FolderSet linkedFolders(const fs::path& cmakeLists, const std::map<std::string, FolderSet>& table)
{
    std::ifstream in(cmakeLists);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    static const std::regex target(R"(\bkamre_([a-z_]+)\b)");
    FolderSet linked;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), target); it != std::sregex_iterator();
         ++it) {
        std::string name = (*it)[1].str();
        if (name == "host_qt" || name == "host_headless" || name == "host_system") name = "host";
        if (table.count(name)) linked.insert(name);
    }
    return linked;
}

std::string join(const FolderSet& s)
{
    std::string out;
    for (const std::string& f : s) out += (out.empty() ? "" : " ") + f;
    return out.empty() ? "(none)" : out;
}

const fs::path kSrc = fs::path(KAMRE_SOURCE_DIR) / "src";

TEST(Layers, TableIsLayered)
{
    // Every folder named in the table is a folder of src/, and the allowed includes form no
    // cycle: the folders can be ordered so that each includes only folders below it.
    const auto& table = allowedIncludes();
    for (const auto& [folder, deps] : table) {
        EXPECT_TRUE(fs::is_directory(kSrc / folder)) << folder;
        for (const std::string& d : deps) EXPECT_TRUE(table.count(d)) << folder << " -> " << d;
    }
    FolderSet placed;
    bool progress = true;
    while (progress && placed.size() < table.size()) {
        progress = false;
        for (const auto& [folder, deps] : table) {
            if (placed.count(folder)) continue;
            bool ready = true;
            for (const std::string& d : deps) ready = ready && placed.count(d);
            if (ready) placed.insert(folder), progress = true;
        }
    }
    EXPECT_EQ(placed.size(), table.size()) << "the table has a cycle";
}

TEST(Layers, EveryFolderOfSrcIsInTheTable)
{
    for (const auto& entry : fs::directory_iterator(kSrc))
        if (entry.is_directory()) {
            EXPECT_TRUE(allowedIncludes().count(entry.path().filename().string()))
                << entry.path().filename().string() << " has no row in the table";
        }
}

TEST(Layers, EveryIncludeIsAllowed)
{
    const std::vector<std::string> bad = forbiddenIncludes(kSrc, allowedIncludes());
    for (const std::string& b : bad) ADD_FAILURE() << b;
    EXPECT_GT(projectIncludes(kSrc).size(), 100u); // the scan did read the tree
}

TEST(Layers, EveryFolderLinksExactlyWhatItIncludes)
{
    std::map<std::string, FolderSet> included;
    for (const Include& i : projectIncludes(kSrc))
        if (i.from != i.to) included[i.from].insert(i.to);
    for (const auto& [folder, allowed] : allowedIncludes()) {
        const fs::path lists = kSrc / folder / "CMakeLists.txt";
        ASSERT_TRUE(fs::exists(lists)) << lists;
        FolderSet linked = linkedFolders(lists, allowedIncludes());
        linked.erase(folder);
        EXPECT_EQ(join(linked), join(included[folder])) << "libraries linked by " << lists;
    }
}

// The checker itself: a tree with one include that runs upward is reported, with its place.
TEST(Layers, CheckerReportsAnUpwardInclude)
{
    const fs::path root =
        fs::temp_directory_path() /
        ("kamre_layers_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(root);
    fs::create_directories(root / "state");
    fs::create_directories(root / "display");
    std::ofstream(root / "display" / "Ok.h") << "#include \"state/InstrumentState.h\"\n";
    std::ofstream(root / "state" / "Bad.h") << "#pragma once\n\n#include \"display/Screen.h\"\n";
    const std::vector<std::string> bad = forbiddenIncludes(root, allowedIncludes());
    fs::remove_all(root);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0], "state/Bad.h:3 includes display/");
}

} // namespace
