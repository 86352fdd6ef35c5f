/*
 * Builds one script comment line; a CR LF pair becomes two blanks.
 */
#include "editors/CommentLine.h"

std::string CommentLine(std::string_view text)
{
    std::string line = "-- ";
    for (const char c : text)
        line += c == '\r' || c == '\n' ? ' ' : c;
    return line + "\r\n";
}
