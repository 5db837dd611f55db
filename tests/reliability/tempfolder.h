#pragma once

#include <filesystem>
#include <string>

namespace reliability
{

// A fresh folder of its own for one test, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // Writes bytes to a file of that name in the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path mPath;
};

std::string ReadWhole(const std::filesystem::path& path);

} // namespace reliability
