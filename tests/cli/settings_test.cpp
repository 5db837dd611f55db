// The editor starts whatever its settings file has become: one it cannot use
// is set aside for the run, a damaged list in it is ignored.
#include "runprogram.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

struct SettingsCase
{
    const char* name;
    void (*make)(const fs::path& file);
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

const SettingsCase kSettings[] = {
    // Reading a pipe nobody writes would block the start for ever.
    {"Pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
    {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"Huge",
     [](const fs::path& file) {
         std::ofstream(file) << "[General]\n";
         fs::resize_file(file, std::uintmax_t(64) << 20);
     }},
    // A trusted-files list claiming two billion entries.
    {"DamagedList",
     [](const fs::path& file) {
         std::ofstream(file) << "[TrustedFiles]\nsize=2000000000\n1\\path=/x.stm\n1\\sha256=00\n"
                                "[Recent%20File%20List]\nFile1=" +
                                    std::string(100000, 'a') + "\n";
     }},
};

class EditorSettings : public ::testing::TestWithParam<SettingsCase>
{};

} // namespace

TEST_P(EditorSettings, AreNoReasonNotToStart)
{
    cScratchFolder scratch;
    const fs::path folder = scratch / "config" / "Brightfen Applications";
    fs::create_directories(folder);
    fs::create_directory(scratch / "runtime");
    fs::permissions(scratch / "runtime", fs::perms::owner_all);
    const fs::path file = folder / "Mallowick.conf";
    GetParam().make(file);
    const fs::file_type kind = fs::symlink_status(file).type();
    const fs::path machine = scratch / "m.stm";
    WriteFile(machine, "<states>\r\nA\r\n</states>\r\n<state>\r\nA\r\n0\r\n</state>\r\n");

    const ProgramResult result = RunMallowick({machine.string()}, scratch,
                                              {"XDG_CONFIG_HOME=" + (scratch / "config").string(),
                                               "XDG_RUNTIME_DIR=" + (scratch / "runtime").string(),
                                               "QT_QPA_PLATFORM=offscreen", "MALLOWICK_QUIT_AFTER_FIRST_PAINT=1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("first_paint_ns "), std::string::npos) << result.out;
    // What was there is left as it was.
    EXPECT_EQ(fs::symlink_status(file).type(), kind);
}

INSTANTIATE_TEST_SUITE_P(Files, EditorSettings, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });
