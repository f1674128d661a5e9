// The main window's groups: each control of frmMain is created, changed and read only in the file
// of its group, the file that creates it; every other file reaches it through that group's
// functions. Held against the source text, like the layering of the folders.
#include <gtest/gtest.h>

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

const fs::path kWindows = fs::path(KAMRE_SOURCE_DIR) / "src" / "windows";

std::string readFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text without its comments, so that a comment naming a control is no use of it.
std::string withoutComments(const std::string& text)
{
    static const std::regex comment(R"(//[^\n]*)");
    return std::regex_replace(text, comment, "");
}

// The controls: the pointer members declared in frmMain.h's controls section.
std::vector<std::string> controls()
{
    const std::string h = readFile(kWindows / "frmMain.h");
    const auto begin = h.find("// ---- controls");
    const auto end = h.find("// ---- window variables", begin);
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    const std::string section = h.substr(begin, end - begin);
    static const std::regex member(
        R"(^\s+(?:std::array<\w+\*,\s*\d+>|\w+\*)\s+(\w+)\s*(?:=\s*nullptr|\{\})?;)");
    std::vector<std::string> names;
    std::istringstream lines(section);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, member)) names.push_back(m[1]);
    }
    return names;
}

std::map<std::string, std::string> sourcesByFile()
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(kWindows)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("frmMain", 0) == 0 && e.path().extension() == ".cpp")
            files[name] = withoutComments(readFile(e.path()));
    }
    return files;
}

// The uses of name in text as the member itself (not a handler such as ch1vdiv_Click, not a
// member of another object, not inside a text).
int uses(const std::string& text, const std::string& name)
{
    const std::regex use("(^|[^\\w.>:\"])" + name + "\\b(?!_)");
    return int(
        std::distance(std::sregex_iterator(text.begin(), text.end(), use), std::sregex_iterator()));
}

TEST(GroupFiles, EveryControlIsTouchedOnlyInTheFileThatCreatesIt)
{
    const std::vector<std::string> names = controls();
    ASSERT_GT(names.size(), 60u) << "the controls section of frmMain.h was not found";
    const auto files = sourcesByFile();
    ASSERT_FALSE(files.empty());

    // The group of a control: the file that assigns it ("name =" or "name[i] =").
    std::map<std::string, std::string> owner;
    for (const auto& [file, text] : files)
        for (const std::string& n : names)
            if (std::regex_search(text,
                                  std::regex("(^|[^\\w.>])" + n + "(\\[[^\\]]+\\])?\\s*=[^=]")))
                owner.emplace(n, file);

    std::vector<std::string> outside;
    for (const auto& [file, text] : files)
        for (const std::string& n : names) {
            const auto o = owner.find(n);
            if (o == owner.end() || o->second == file) continue;
            if (const int k = uses(text, n); k > 0)
                outside.push_back(file + " touches " + n + " of " + o->second + " (" +
                                  std::to_string(k) + "x)");
        }
    std::string list;
    for (const std::string& s : outside) list += "\n  " + s;
    EXPECT_TRUE(outside.empty()) << outside.size()
                                 << " touches of another group's controls:" << list;
}

// The check itself finds a touch from another file.
TEST(GroupFiles, AForeignTouchIsFound)
{
    EXPECT_EQ(uses("  ch1vdiv->setCurrentIndex(2);", "ch1vdiv"), 1);
    EXPECT_EQ(uses("  ch1vdiv_Click(); w.ch1vdiv; \"ch1vdiv\"", "ch1vdiv"), 0);
    EXPECT_EQ(uses("for (auto* b : {ch1vdiv, ch2vdiv})", "ch2vdiv"), 1);
}

} // namespace
