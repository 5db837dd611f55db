/*
 * Gives a test a uniquely named folder under the system's temporary directory, writes files into
 * it byte for byte and removes it at the end.
 */
#include "tempfolder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>

namespace reliability
{

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "mallowick-reliability-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the buffer must be writable and holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    // A test may have taken rights away from the folder; without them its entries could not be
    // removed.
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(mPath, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    const auto path = mPath / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace reliability
