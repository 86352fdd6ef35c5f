#pragma once
// Reads a CSV file record by record as it streams from the disk (RFC 4180,
// parsed by libcsv in its strict mode): separators, line breaks and doubled
// quotes inside quotes, CRLF or LF, a last line without a line break, a
// UTF-8 byte order mark. The text is converted to UTF-8 from the encoding
// declared; each record knows the file line it starts on.

#include "db/TextDecoder.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct csv_parser;

struct CCsvFormat
{
    ETextEncoding encoding = ETextEncoding::Utf8;
    char separator = ',';
    char quote = '"';
};

struct CCsvField
{
    std::string text;
    // An empty field without quotes (",,"), as opposed to a quoted one ("").
    bool bare = false;

    bool operator==(const CCsvField&) const = default;
};

struct CCsvRecord
{
    // The file line the record starts on, from 1.
    uint64_t line = 0;
    std::vector<CCsvField> fields;
};

class CCsvReader
{
public:
    explicit CCsvReader(const CCsvFormat& format);
    ~CCsvReader();
    CCsvReader(const CCsvReader&) = delete;
    CCsvReader& operator=(const CCsvReader&) = delete;

    bool Open(const std::string& path, std::string& error);
    // The next record; false at the end of the file (error empty) or at a
    // fault: a read error, text not valid in the encoding (its line and byte
    // offset), a quote out of place (its line).
    bool Next(CCsvRecord& record, std::string& error);

    uint64_t FileSize() const { return m_size; }
    uint64_t BytesRead() const { return m_read; }

    // For libcsv's callbacks.
    void OnField(const void* text, size_t size);
    void OnRecordEnd();

private:
    // Reads, converts and parses the next piece of the file; false at a fault.
    bool Fill(std::string& error);
    // Parses converted text, a line at a time so that records know their lines.
    bool Parse(std::string_view text, std::string& error);

    CCsvFormat m_format;
    std::unique_ptr<csv_parser> m_parser;
    CTextDecoder m_decoder;
    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
    uint64_t m_read = 0;
    // The byte order mark's bytes, not converted.
    uint64_t m_skipped = 0;
    bool m_ended = false;
    // The fault met, told once the records before it are taken.
    std::string m_fault;
    // The line being parsed, from 1.
    uint64_t m_line = 1;
    CCsvRecord m_record;
    std::deque<CCsvRecord> m_ready;
    std::string m_text;
    std::string m_bytes;
};
