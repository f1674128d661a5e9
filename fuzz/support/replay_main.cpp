// Replays fuzz inputs without libFuzzer: every file named, and every file of every folder
// named, through the target's LLVMFuzzerTestOneInput, in name order. The seed corpus runs this
// way as an ordinary test; a crash or a sanitizer report fails it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Ends what the target built once for all inputs (where it did: a target without a window
// does not define it).
extern "C" __attribute__((weak)) void kamreFuzzShutDown();

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& p)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p)) {
        for (const auto& e : std::filesystem::directory_iterator(p))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(p);
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& file : inputsOf(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 2;
            }
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    if (kamreFuzzShutDown) kamreFuzzShutDown();
    std::printf("%d inputs replayed\n", replayed);
    // A corpus that is empty or missing would test nothing.
    return replayed > 0 ? 0 : 1;
}
