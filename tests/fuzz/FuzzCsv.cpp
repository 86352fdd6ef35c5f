// The CSV reader. The first byte picks the encoding, separator and quote,
// the rest is the file. Invariants:
// - reading ends, with or without a fault, and never reads past the file;
// - records come in the order of their lines, each on a line of the file;
// - a record read again from the file's start is the same (the reader keeps
//   no state between files), and a record has at least one field.

#include "db/CsvReader.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<CCsvRecord> ReadAll(const std::string& path, const CCsvFormat& format, std::string& error)
{
    CCsvReader reader(format);
    std::vector<CCsvRecord> records;
    if (!reader.Open(path, error))
        std::abort();
    CCsvRecord record;
    while (reader.Next(record, error))
        records.push_back(std::move(record));
    FUZZ_CHECK(reader.BytesRead() <= reader.FileSize());
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const CScratchDirectory directory(std::filesystem::is_directory("/dev/shm")
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path());
    const std::string path = directory.Path() + "/in.csv";
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

    const ETextEncoding encodings[] = {ETextEncoding::Utf8, ETextEncoding::Latin1, ETextEncoding::Windows1251};
    const char separators[] = {',', ';', '\t', '|'};
    const char quotes[] = {'"', '\''};
    CCsvFormat format;
    format.encoding = encodings[data[0] % 3];
    format.separator = separators[(data[0] >> 2) % 4];
    format.quote = quotes[(data[0] >> 4) & 1];

    std::string error;
    const std::vector<CCsvRecord> records = ReadAll(path, format, error);
    const uint64_t lines = static_cast<uint64_t>(std::count(file.begin(), file.end(), '\n')) + 1;
    uint64_t last = 0;
    for (const CCsvRecord& record : records) {
        FUZZ_CHECK(record.line >= 1 && record.line <= lines);
        FUZZ_CHECK(record.line >= last);
        FUZZ_CHECK(!record.fields.empty());
        last = record.line;
    }
    std::string again;
    const std::vector<CCsvRecord> second = ReadAll(path, format, again);
    FUZZ_CHECK(again == error);
    FUZZ_CHECK(second.size() == records.size());
    for (size_t i = 0; i < records.size(); ++i)
        FUZZ_CHECK(second[i].line == records[i].line && second[i].fields == records[i].fields);
    return 0;
}
