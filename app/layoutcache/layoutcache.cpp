#include "app/layoutcache/layoutcache.h"

#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The first line of every entry; a file without it is not ours.
constexpr std::string_view kMagic = "mallowick layout cache 1\n";
constexpr std::string_view kSuffix = ".layout";

// An entry: the magic line, then four sections, each its length in decimal
// on a line of its own followed by its bytes: the measure version, Graphviz's
// version, the layout input and the laid-out text; then the SHA-256 of all
// that came before, in hex, and a line end.
void AppendSection(std::string& entry, std::string_view section)
{
    entry += std::to_string(section.size());
    entry += '\n';
    entry += section;
}

std::string Hex(const QByteArray& bytes)
{
    return bytes.toHex().toStdString();
}

std::string Sha256(std::string_view text)
{
    return Hex(QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                        QCryptographicHash::Sha256));
}

std::string KeyMaterial(const cLayoutCache::cKey& key)
{
    std::string material;
    AppendSection(material, key.measureVersion);
    AppendSection(material, key.graphvizVersion);
    AppendSection(material, key.layoutInput);
    return material;
}

// Reads one section at position; false when the text does not hold one.
bool ReadSection(std::string_view entry, std::size_t& position, std::string_view& section)
{
    const std::size_t end = entry.find('\n', position);
    if (end == std::string_view::npos || end == position || end - position > 19)
        return false;
    std::size_t length = 0;
    for (std::size_t i = position; i < end; ++i)
    {
        if (entry[i] < '0' || entry[i] > '9')
            return false;
        length = length * 10 + static_cast<std::size_t>(entry[i] - '0');
    }
    position = end + 1;
    if (length > entry.size() - position)
        return false;
    section = entry.substr(position, length);
    position += length;
    return true;
}

bool ReadWhole(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A name no other writer, in this process or another, uses at the same time.
fs::path TemporaryName(const fs::path& entry)
{
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return entry.string() + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++) + "." +
           std::to_string(now);
}

} // namespace

cLayoutCache::cLayoutCache(fs::path folder, std::uintmax_t limitBytes)
    : mFolder(std::move(folder)), mLimitBytes(limitBytes)
{
}

fs::path cLayoutCache::DefaultFolder()
{
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    fs::path base;
    if (cacheHome && fs::path(cacheHome).is_absolute())
        base = cacheHome;
    else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
        base = fs::path(home) / ".cache";
    else
        return {};
    return base / "mallowick" / "layouts";
}

fs::path cLayoutCache::EntryPath(const cKey& key) const
{
    return mFolder / (Sha256(KeyMaterial(key)) + std::string(kSuffix));
}

std::optional<std::string> cLayoutCache::Find(const cKey& key) const
{
    if (mFolder.empty())
        return std::nullopt;
    const fs::path path = EntryPath(key);
    std::string entry;
    if (!ReadWhole(path, entry))
        return std::nullopt;
    const std::string_view text(entry);
    if (text.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    std::size_t position = kMagic.size();
    std::string_view measure, graphviz, input, laidOut;
    if (!ReadSection(text, position, measure) || !ReadSection(text, position, graphviz) ||
        !ReadSection(text, position, input) || !ReadSection(text, position, laidOut))
        return std::nullopt;
    // The checksum covers everything before it: a file cut short or changed
    // in place does not pass.
    const std::string sum = Sha256(text.substr(0, position));
    if (text.substr(position) != sum + "\n")
        return std::nullopt;
    if (measure != key.measureVersion || graphviz != key.graphvizVersion || input != key.layoutInput)
        return std::nullopt;
    std::error_code ignored;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ignored);
    return std::string(laidOut);
}

bool cLayoutCache::Store(const cKey& key, std::string_view laidOut) const
{
    if (mFolder.empty())
        return false;
    std::string entry(kMagic);
    entry += KeyMaterial(key);
    AppendSection(entry, laidOut);
    entry += Sha256(entry);
    entry += '\n';
    if (entry.size() > mLimitBytes)
        return false;

    std::error_code error;
    fs::create_directories(mFolder, error);
    if (error)
        return false;
    const fs::path path = EntryPath(key);
    const fs::path temporary = TemporaryName(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
        out.close();
        if (!out)
        {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error)
    {
        fs::remove(temporary, error);
        return false;
    }
    Trim();
    return true;
}

void cLayoutCache::Trim() const
{
    struct cEntry
    {
        fs::path path;
        std::uintmax_t size;
        fs::file_time_type used;
    };
    std::vector<cEntry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    for (fs::directory_iterator it(mFolder, error), end; !error && it != end; it.increment(error))
    {
        const fs::path& path = it->path();
        if (path.extension() != kSuffix || !it->is_regular_file(error))
            continue;
        const std::uintmax_t size = it->file_size(error);
        const fs::file_time_type used = it->last_write_time(error);
        if (error)
            continue;
        entries.push_back({path, size, used});
        total += size;
    }
    if (total <= mLimitBytes)
        return;
    std::sort(entries.begin(), entries.end(), [](const cEntry& a, const cEntry& b) { return a.used < b.used; });
    for (const cEntry& entry : entries)
    {
        if (total <= mLimitBytes)
            break;
        if (fs::remove(entry.path, error))
            total -= entry.size;
    }
}
