/*
 * Reads the file in pieces; each is decoded, cut into lines and fed to libcsv, whose callbacks
 * build one record and queue it when it ends. Next hands out queued records and reads another
 * piece only when the queue is empty. A fault is kept until the queue has run out, and each later
 * Next reports it again. The parser and the line counter carry over from piece to piece, so a
 * record may span several.
 */
#include "db/CsvReader.h"

#include <cerrno>
#include <cstring>
#include <csv.h>
#include <string_view>

namespace {

constexpr size_t kPiece = 256 * 1024;
// libcsv's state between records.
constexpr int kRowNotBegun = 0;

// libcsv would otherwise trim spaces and tabs around unquoted fields; answering no for each
// character keeps them.
int NoSpace(unsigned char) { return 0; }

void FieldCallback(void* text, size_t size, void* reader)
{
    static_cast<CCsvReader*>(reader)->OnField(text, size);
}

void RecordCallback(int, void* reader) { static_cast<CCsvReader*>(reader)->OnRecordEnd(); }

std::string Position(uint64_t line) { return "Line " + std::to_string(line); }

} // namespace

CCsvReader::CCsvReader(const CCsvFormat& format)
    : m_format(format), m_parser(std::make_unique<csv_parser>()), m_decoder(format.encoding)
{
    // Strict: a quote out of place is an error, and so is a quoted field the file ends in.
    csv_init(m_parser.get(), CSV_STRICT | CSV_STRICT_FINI | CSV_EMPTY_IS_NULL);
    csv_set_delim(m_parser.get(), static_cast<unsigned char>(format.separator));
    csv_set_quote(m_parser.get(), static_cast<unsigned char>(format.quote));
    // Spaces belong to the fields.
    csv_set_space_func(m_parser.get(), NoSpace);
}

// Defined here, where csv_parser is a complete type, as the unique_ptr needs. csv_free releases
// the buffer inside the parser, and the unique_ptr the struct itself.
CCsvReader::~CCsvReader()
{
    csv_free(m_parser.get());
    if (m_file)
        std::fclose(m_file);
}

bool CCsvReader::Open(const std::string& path, std::string& error)
{
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) {
        error = std::strerror(errno);
        return false;
    }
    // The size serves progress only: where the file cannot seek, it stays 0 and reading goes on.
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        const long size = std::ftell(m_file);
        m_size = size > 0 ? static_cast<uint64_t>(size) : 0;
    }
    std::rewind(m_file);
    m_record.line = 1;
    return true;
}

void CCsvReader::OnField(const void* text, size_t size)
{
    CCsvField& field = m_record.fields.emplace_back();
    // With CSV_EMPTY_IS_NULL, libcsv passes null for an empty field without quotes and a real
    // pointer with size 0 for a quoted one.
    field.bare = text == nullptr;
    if (text)
        field.text.assign(static_cast<const char*>(text), size);
}

void CCsvReader::OnRecordEnd()
{
    m_ready.push_back(std::move(m_record));
    m_record = CCsvRecord();
    // Until more of it is seen, the next record starts on the line being parsed.
    m_record.line = m_line;
}

bool CCsvReader::Parse(std::string_view text, std::string& error)
{
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        // Between records (after line breaks alone), the next starts on this line.
        if (m_parser->pstate == kRowNotBegun && m_record.fields.empty())
            m_record.line = m_line;
        // libcsv takes fewer bytes than given only when it stops at an error.
        if (csv_parse(m_parser.get(), line.data(), line.size(), FieldCallback, RecordCallback, this) != line.size()) {
            error = Position(m_line) + ": " +
                    (csv_error(m_parser.get()) == CSV_EPARSE ? "a quote out of place" : csv_strerror(csv_error(m_parser.get())));
            return false;
        }
        if (end != std::string_view::npos)
            ++m_line;
        text.remove_prefix(line.size());
    }
    return true;
}

bool CCsvReader::Fill(std::string& error)
{
    m_bytes.resize(kPiece);
    const size_t got = std::fread(m_bytes.data(), 1, kPiece, m_file);
    if (got < kPiece && std::ferror(m_file)) {
        error = std::strerror(errno);
        return false;
    }
    m_bytes.resize(got);
    std::string_view bytes = m_bytes;
    // Looked for only at the start of the file. The decoder does not see these three bytes, so a
    // fault at its offset 10 is told as byte 13.
    if (m_read == 0 && m_format.encoding == ETextEncoding::Utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        m_skipped = 3;
    }
    m_read += got;
    m_text.clear();
    const bool valid = m_decoder.Decode(bytes, m_text);
    // The lines before the fault are read, so the fault's line is known.
    if (!Parse(m_text, error))
        return false;
    // A short piece without a read error is the last. A file of exactly 262,144 bytes fills one
    // piece, and the next call reads 0 bytes and ends it.
    const bool end = got < kPiece;
    // Finish is asked only at the end of the file, when no further bytes can follow.
    if (valid && (!end || m_decoder.Finish())) {
        if (end) {
            m_ended = true;
            // This also delivers a last record that has no line break, through the same callbacks.
            if (csv_fini(m_parser.get(), FieldCallback, RecordCallback, this) != 0) {
                error = Position(m_record.line) + ": the file ends inside a quoted field";
                return false;
            }
        }
        return true;
    }
    error = Position(m_line) + ", byte offset " + std::to_string(m_decoder.BadOffset() + m_skipped) +
            ": the file is not valid " + EncodingName(m_format.encoding);
    return false;
}

bool CCsvReader::Next(CCsvRecord& record, std::string& error)
{
    error.clear();
    // One piece may hold no complete record, so pieces are read until a record is queued, the file
    // ends or a fault is met.
    while (m_ready.empty()) {
        // The records read before a fault come first.
        if (!m_fault.empty()) {
            error = m_fault;
            return false;
        }
        if (m_ended || !m_file)
            return false;
        // An empty fault text would let the loop read on after a failure, so it is given a text
        // here.
        if (!Fill(m_fault) && m_fault.empty())
            m_fault = "the file cannot be read";
    }
    record = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}
